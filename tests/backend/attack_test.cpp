// The server under hostile clients, over real sockets: every bad request ends with a 4xx or a
// closed connection, never a 5xx or a stopped server, and new players are still served.
#include "tests/backend/harness.h"
#include "tests/backend/raw_client.h"

#include "wire/identity_token.h"
#include "wire/store_receipt.h"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <vector>

namespace backend_test {
namespace {

using namespace std::chrono_literals;

// The caller writes the chunks, the final zero chunk, the trailers and the closing blank line, so
// a test can break any of them.
std::string chunked_post(const std::string& path, const std::string& chunks_and_trailer) {
  return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Transfer-Encoding: chunked\r\n\r\n" + chunks_and_trailer;
}

// Content-Length is taken from the body and is therefore right; what a case puts in extra_headers
// is the only oddity. Each extra header must end with its own CRLF.
std::string post(const std::string& path, const std::string& body, const std::string& extra_headers = "") {
  return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
         extra_headers + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Adds whole lines until the size is reached, so the result may run over by part of a line. Each
// line is a little over 1,000 bytes and has its own name: 40 KiB gives 41 lines, 300 KiB gives
// 305. The same text serves as header fields and as trailers.
std::string many_trailers(std::size_t bytes) {
  std::string out;
  for (int i = 0; out.size() < bytes; ++i) out += "X-T" + std::to_string(i) + ": " + std::string(1000, 'a') + "\r\n";
  return out;
}

// How many of `fds` the server has closed, waiting (up to `at_most`) until `expected` are.
int closed_soon(const std::vector<int>& fds, int expected, std::chrono::milliseconds at_most) {
  const auto end = std::chrono::steady_clock::now() + at_most;
  // The first count is made before the deadline is looked at, so there is a result even with no
  // time left. The wait ends as soon as the expected number is reached; a caller who must know
  // that no more follow has to count again.
  int closed = count_closed(fds, 20ms);
  while (closed < expected && std::chrono::steady_clock::now() < end) closed = count_closed(fds, 20ms);
  return closed;
}

// Tests call start() themselves, after changing options_ where they need other limits than the
// fixture's. metric() reads the server's own counters and expect_served() proves that a newcomer
// still gets in.
class AttackTest : public ServerTest {
 protected:
  int64_t metric(const std::string& line_prefix) {
    const std::string text = http_->get("/metrics").body;
    // The newline ties the match to the start of a line and the space ends the name, so a longer
    // name with the same beginning is not taken for it.
    const auto at = text.find("\n" + line_prefix + " ");
    // The 2 skips that newline and that space, leaving atoll at the value. A counter not listed
    // gives -1, which differs from a listed 0.
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + line_prefix.size() + 2);
  }
  // A new player is answered, and quickly.
  void expect_served(const char* after) {
    const auto started = std::chrono::steady_clock::now();
    // Every call uses a new guest id and so creates an account. That draws on the hourly ration of
    // new guests, 30 in the login test below; a test that calls this much more often would meet
    // 429.
    Reply r = http_->post_form("/api/users/guest", form({{"guestid", "fresh-" + std::to_string(++fresh_)}}));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(r.status, 200) << after;
    EXPECT_LT(took, 1s) << after;
  }
  int fresh_ = 0;
};

TEST_P(AttackTest, BrokenAndOversizedRequestsEndOnlyTheirOwnConnection) {
  // Some cases promise more body than they send. One second lets the server give up on them well
  // inside the 3 seconds that exchange() is given.
  options_.body_timeout_seconds = 1;
  start();
  struct Case {
    const char* what;
    std::string request;
  };
  // Most cases spoil one thing in an otherwise plain request. The chunk size 200000 is
  // hexadecimal, 2,097,152 bytes, the same 2 MiB that another case merely declares. The target
  // with a NUL is built with its length, 37, because a string made from the bare literal would end
  // at the NUL. The case cut short declares 100 bytes and sends 9.
  const Case cases[] = {
      {"64 KiB trailer field", chunked_post("/api/users/guest", "5\r\nguest\r\n0\r\nX-Big: " + std::string(65536, 'a') +
                                                                   "\r\n\r\n")},
      {"300 KiB of trailers", chunked_post("/api/users/guest", "3\r\nabc\r\n0\r\n" + many_trailers(300 * 1024) + "\r\n")},
      {"20 KiB header", post("/api/users/guest", "guestid=a", "X-Pad: " + std::string(20 * 1024, 'a') + "\r\n")},
      {"thousands of small header fields", post("/api/users/guest", "guestid=a", many_trailers(40 * 1024))},
      {"declared 2 MiB body", "POST /api/users/guest HTTP/1.1\r\nHost: x\r\nContent-Length: 2097152\r\n\r\nguestid="},
      {"chunked body over the limit", chunked_post("/api/users/guest", "200000\r\n" + std::string(0x200000, 'a') + "\r\n0\r\n\r\n")},
      {"bad chunk size", chunked_post("/api/users/guest", "zz\r\nabc\r\n0\r\n\r\n")},
      {"garbage request line", "\x01\x02\x03 / HTTP/1.1\r\n\r\n"},
      {"no version", "GET /api/users\r\n\r\n"},
      {"NUL in the target", std::string("GET /api/\0users HTTP/1.1\r\nHost: x\r\n\r\n", 37)},
      {"bytes above ASCII in the path", "GET /api/\xff\xfe\x80 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"},
      {"16 KiB path", "GET /" + std::string(16 * 1024, 'p') + " HTTP/1.1\r\nHost: x\r\n\r\n"},
      {"two lengths", "POST /api/users/guest HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd"},
      {"length and chunked", "POST /api/users/guest HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n"
                             "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
      {"body cut short", "POST /api/users/guest HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nguestid=a"},
  };
  int tried = 0, server_errors = 0;
  for (const auto& c : cases) {
    const std::string answer = exchange(server_->port(), c.request, 3000ms);
    const int status = status_of(answer);
    ++tried;
    if (status >= 500) ++server_errors;
    // Status 0 stands for a connection that ended with no answer, which is as acceptable as a 4xx.
    EXPECT_TRUE(status == 0 || (status >= 400 && status < 500)) << c.what << ": " << answer.substr(0, 200);
    // Asked after each case, not once at the end, so a failure names the request that harmed the
    // server.
    expect_served(c.what);
  }
  EXPECT_EQ(server_errors, 0);
  // the counters saw it all, under labels of bounded variety
  const std::string metrics = http_->get("/metrics").body;
  EXPECT_NE(metrics.find("pantry_http_requests_total{route=\"/api/users/guest\",status=\"200\"} "), std::string::npos);
  // Paths without a route share one label. With a label per path, a client could grow the metrics
  // without limit by inventing paths.
  EXPECT_NE(metrics.find("pantry_http_requests_total{route=\"unmatched\",status=\"404\"} "), std::string::npos);
  EXPECT_NE(metrics.find("pantry_refusals_total{reason=\"header_too_large\"} "), std::string::npos);
  EXPECT_NE(metrics.find("pantry_database_seconds_total "), std::string::npos);
  // One case sent this byte in its path; it must not turn up in the metrics text.
  EXPECT_EQ(metrics.find("\xff"), std::string::npos);
  EXPECT_EQ(http_->get("/ready").status, 200);
  std::cout << "[figures] malformed requests tried " << tried << ", 5xx seen " << server_errors << "\n";
}

TEST_P(AttackTest, SlowConnectionsByTheThousandDoNotKeepNewPlayersOut) {
  // Above the 100 connections each slow address opens, so those are all allowed, and below the 150
  // that one address tries later.
  options_.max_connections_per_address = 128;
  start();
  // 2,000 connections from 20 loopback addresses, each holding a request header open and
  // adding a byte now and then, as a slow attacker does.
  constexpr int kAddresses = 20, kPerAddress = 100;
  std::vector<int> slow;
  for (int a = 0; a < kAddresses; ++a)
    for (int i = 0; i < kPerAddress; ++i) {
      // The last number runs from 2 to 21, one source address for each group of 100, which keeps
      // every group under the limit per address.
      const int fd = connect_raw(server_->port(), "127.0.0." + std::to_string(a + 2));
      // ASSERT ends the test at the first failed connect, for instance when descriptors run out;
      // this test holds 2,000 sockets at a time.
      ASSERT_GE(fd, 0);
      // The blank line that would end the header is left out, so the server has to keep waiting
      // for the rest.
      send_all(fd, "POST /api/users/guest HTTP/1.1\r\nHost: x\r\n");
      slow.push_back(fd);
    }
  // A connect can succeed before the server has taken the connection, so the gauge is polled for
  // up to 5 seconds.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (metric("pantry_http_open_connections") < kAddresses * kPerAddress && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  const int64_t held = metric("pantry_http_open_connections");
  // At least, not exactly: the connection that asks for the metrics may be counted as well.
  EXPECT_GE(held, kAddresses * kPerAddress);
  for (int round = 0; round < 3; ++round) {
    // One more byte of an unfinished header field on every connection; the new player must then be
    // answered within the second expect_served() allows.
    for (int fd : slow) send_all(fd, "X");
    expect_served("under slow connections");
  }
  // one address beyond its share is closed at once, the others stay
  std::vector<int> greedy;
  for (int i = 0; i < 150; ++i) greedy.push_back(connect_raw(server_->port(), "127.0.1.1"));
  // 150 tried, 128 allowed, 22 closed.
  EXPECT_EQ(closed_soon(greedy, 150 - 128, 3s), 150 - 128);
  // Exactly the same 22, so none of the twenty slow addresses was refused under this rule.
  EXPECT_EQ(metric("pantry_refusals_total{reason=\"connections_per_address\"}"), 150 - 128);
  expect_served("after the greedy address");
  std::cout << "[figures] slow connections held " << held << " while new players were served\n";
  for (int fd : slow) ::close(fd);
  for (int fd : greedy) ::close(fd);
}

TEST_P(AttackTest, AtTheTotalTheLongestWaitingConnectionsMakeRoom) {
  options_.max_connections = 30;
  start();
  // forty slow clients from forty addresses for thirty places: ten of them (those that waited
  // longest, in the order the server's loops took them) are evicted
  std::vector<int> fds;
  // Each connection has an address of its own, so the limit per address plays no part and only the
  // total of 30 is tested.
  for (int i = 0; i < 40; ++i) fds.push_back(connect_raw(server_->port(), "127.0.2." + std::to_string(i + 1)));
  EXPECT_EQ(closed_soon(fds, 10, 5s), 10);
  // closed_soon() returns as soon as it sees ten, so this second count would show evictions that
  // went on past the limit.
  EXPECT_EQ(count_closed(fds, 200ms), 10) << "thirty stay";
  // and a new player still gets in, at the cost of one more of them
  expect_served("with every place held by a slow client");
  // The player's login needed a place too: 10 + 1 = 11.
  EXPECT_EQ(closed_soon(fds, 11, 5s), 11);
  // At least 11, because the request for the metrics may itself need a place and push out another.
  EXPECT_GE(metric("pantry_refusals_total{reason=\"evicted\"}"), 11);
  for (int fd : fds) ::close(fd);
}

TEST_P(AttackTest, SlowHeadersAndIdleKeptAliveConnectionsAreClosed) {
  options_.header_timeout_seconds = 1;
  options_.idle_timeout_seconds = 1;
  start();
  // two send nothing, three a header a byte at a time: all closed once the header time is up
  std::vector<int> fds;
  for (int i = 0; i < 5; ++i) fds.push_back(connect_raw(server_->port()));
  // Taken after the connects, while the server may have begun timing a little earlier; the check
  // below therefore asks for 900 ms and not the full second.
  const auto started = std::chrono::steady_clock::now();
  for (int round = 0; round < 3; ++round) {
    std::this_thread::sleep_for(300ms);
    // Starts at 2, so the first two stay silent. The last byte goes out about 900 ms in, shortly
    // before the limit.
    for (int i = 2; i < 5; ++i) send_all(fds[std::size_t(i)], "G");
  }
  int closed = 0;
  for (int fd : fds) closed += closed_by_server(fd, 5s);
  EXPECT_EQ(closed, 5);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 900ms) << "not before the header time";
  for (int fd : fds) ::close(fd);

  // a kept-alive connection left idle is closed after the idle time
  const int fd = connect_raw(server_->port());
  // A complete HTTP/1.1 request without Connection: close leaves the connection open, so it is the
  // idle limit, not the header limit, that ends it.
  send_all(fd, "GET /ready HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_TRUE(closed_by_server(fd, 5s));
  ::close(fd);
  // The two silent connections count here as well, 2 + 3 = 5; idle_timeout has only the one that
  // had completed a request.
  EXPECT_EQ(metric("pantry_refusals_total{reason=\"header_timeout\"}"), 5);
  EXPECT_EQ(metric("pantry_refusals_total{reason=\"idle_timeout\"}"), 1);
  expect_served("after the timeouts");
}

TEST_P(AttackTest, BadInputIsAnsweredWithA4xxAndNothingIsStored) {
  start();
  const std::string token = guest_login("device-A");
  // The brackets are balanced, so this is well-formed JSON of about a million bytes, and its depth
  // of 500,000 is the thing to refuse. A parser that recursed once per level could exhaust its
  // stack.
  const std::string nested = "{\"a\":" + std::string(500000, '[') + std::string(500000, ']') + "}";
  struct Case {
    const char* what;
    const char* method;
    const char* path;
    std::string body;
    long status;
  };
  // The byte sequences break UTF-8 in different ways: bytes that never occur, an encoding longer
  // than needed, a surrogate, a lone continuation byte, a value above the Unicode range and a
  // character missing its last byte. A NUL is valid UTF-8 but is refused too. The last rows are
  // JSON of the wrong depth, type, encoding or shape.
  const Case cases[] = {
      {"save that is not UTF-8", "POST", "/api/users/save", "save_type=save_extra&save_data=%FF%FEab", 400},
      {"save with an overlong slash", "POST", "/api/users/save", "save_type=save_extra&save_data=%C0%AF", 400},
      {"save with a surrogate", "POST", "/api/users/save", "save_type=save_extra&save_data=%ED%A0%80", 400},
      {"save with a NUL", "POST", "/api/users/save", "save_type=save_extra&save_data=a%00b", 400},
      {"purchase token that is not UTF-8", "POST", "/api/validateiap",
       "package_name=dev.pantry.game&product_id=rupy_pack_1&token=%80%80", 400},
      {"guest id with a NUL", "POST", "/api/users/guest", "guestid=x%00A", 400},
      {"purchase log that is not UTF-8", "POST", "/api/logger/iap", "type=%F5%80%80%80", 400},
      {"half a sequence at the end", "POST", "/api/logger/house", "upgradeto=abc%E2%82", 400},
      {"deeply nested JSON", "POST", "/api/users/update", nested, 400},
      {"nested JSON score", "PUT", "/api/leaderboard/", "{\"score\":[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]}", 400},
      {"user name that is not UTF-8", "PUT", "/api/users/username", "{\"username\":\"\xff\xfe\"}", 400},
      {"JSON that is a list", "POST", "/api/users/tutorial", "[1,2]", 400},
  };
  int tried = 0, server_errors = 0;
  for (const auto& c : cases) {
    // rfind with position 0 tests only the start of the body, so the first character chooses the
    // content type.
    const bool is_json = c.body.rfind("{", 0) == 0 || c.body.rfind("[", 0) == 0;
    Reply r = http_->request(c.method, c.path, c.body, token,
                             is_json ? "application/json" : "application/x-www-form-urlencoded");
    ++tried;
    server_errors += r.status >= 500;
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    // Even a refusal carries a JSON object, so a client can parse every answer here.
    EXPECT_TRUE(r.json().is_object()) << c.what;
  }
  // nothing was stored: the save still reads "0", and the guest without its NUL is a new account
  EXPECT_EQ(http_->get("/api/users/save/extra", token).json()["data"]["save_data"], "0");
  // Had the id been cut at its NUL, the refused login would have created guest "x" and new_user
  // would be false now.
  Reply x = http_->post_form("/api/users/guest", form({{"guestid", "x"}}));
  EXPECT_TRUE(x.json()["data"]["new_user"].get<bool>());
  EXPECT_EQ(server_errors, 0);
  std::cout << "[figures] bad input requests tried " << tried << ", 5xx seen " << server_errors << "\n";
}

TEST_P(AttackTest, LoginsKeepABoundedNumberOfTokensAndNewGuestsAreRationed) {
  start();
  std::vector<std::string> tokens;
  for (int i = 0; i < 12; ++i) {
    tokens.push_back(guest_login("device-A"));
    // Gives each token its own second; without it the logins could tie and the choice of the
    // oldest would be open.
    advance(1);  // the oldest are the ones revoked
  }
  int working = 0;
  for (const auto& t : tokens) working += http_->get("/api/users/id", t).status == 200;
  // Twelve logins, ten tokens kept: the first two are revoked. The checks on both ends show that
  // the newest survive.
  EXPECT_EQ(working, 10);
  EXPECT_EQ(http_->get("/api/users/id", tokens.front()).status, 401);
  EXPECT_EQ(http_->get("/api/users/id", tokens.back()).status, 200);

  // device-A counted once; 29 more new guests fit in the hour, the next is refused
  for (int i = 0; i < 29; ++i) guest_login("new-" + std::to_string(i));
  EXPECT_EQ(http_->post_form("/api/users/guest", form({{"guestid", "one-too-many"}})).status, 429);
  // The ration is for new accounts only; a known device still gets in while newcomers receive 429.
  EXPECT_EQ(http_->post_form("/api/users/guest", form({{"guestid", "device-A"}})).status, 200);
  advance(3600);
  EXPECT_EQ(http_->post_form("/api/users/guest", form({{"guestid", "one-too-many"}})).status, 200);
}

TEST_P(AttackTest, NobodyMintsLoginsOrReceiptsWithoutTheKeys) {
  options_.accept_sandbox_receipts = false;
  start();
  const std::string token = guest_login("device-A");
  // the old shared-secret token form, signed with the secret that shipped in the source
  auto hs256 = [&](const std::string& sub) {
    const std::string input = wire::detail::base64url_encode(R"({"alg":"HS256","typ":"JWT"})") + "." +
                              wire::detail::base64url_encode(nlohmann::json{{"iss", "pantry-identity"}, {"aud", "pantry"},
                                                                             {"sub", sub}, {"provider", "account"},
                                                                             {"iat", now()}, {"exp", now() + 600}}.dump());
    return input + "." + wire::detail::sign_segment(input, "pantry-local-identity-secret");
  };
  const auto& idp = identity_keys().private_key;
  // Each token is wrong in one respect. 3153600000 seconds is 100 x 365 days. The one issued
  // 172800 seconds ago, two days, still has a minute to run, so it is refused for its age and not
  // as expired.
  const std::pair<const char*, std::string> logins[] = {
      {"shared-secret token", hs256("ann")},
      {"stranger's key", wire::sign_identity_token({"ann", "account", now(), now() + 600}, stranger_keys().private_key)},
      {"lifetime of a century", wire::sign_identity_token({"ann", "account", now(), now() + 3153600000LL}, idp)},
      {"issued two days ago", wire::sign_identity_token({"ann", "account", now() - 172800, now() + 60}, idp)},
  };
  int refused = 0;
  for (const auto& [what, t] : logins) {
    Reply r = http_->post_form("/api/users/login", form({{"google_token", t}}));
    EXPECT_EQ(r.status, 401) << what;
    refused += r.status == 401;
  }
  // The counterpart to the refusals: the same subject with an ordinary lifetime and the right key
  // is let in.
  EXPECT_EQ(http_->post_form("/api/users/login", form({{"google_token", wire::sign_identity_token(
                                                          {"ann", "account", now(), now() + 600}, idp)}})).status, 200);

  // receipts: a sandbox one is refused by this server, a production one signed by the store is credited
  auto validate = [&](const wire::StoreReceipt& r, const std::string& key) {
    return http_->post_form("/api/validateiap", form({{"package_name", r.package_name}, {"product_id", r.product_id},
                                                      {"token", wire::make_purchase_token(r, key)}}), token)
        .json()["is_valid"];
  };
  // No environment is given, and the default counts as sandbox here. The production copy needs its
  // own purchase id as well as its environment.
  wire::StoreReceipt sandbox{"GPA.1", "dev.pantry.game", "rupy_pack_5", "s-1", 1772445600000};
  wire::StoreReceipt production = sandbox;
  production.purchase_id = "p-1";
  production.environment = std::string(wire::kProduction);
  EXPECT_EQ(validate(sandbox, store_keys().private_key), 0);
  // Sent before the genuine one with the same purchase id, which shows that a badly signed receipt
  // does not use the id up.
  EXPECT_EQ(validate(production, stranger_keys().private_key), 0);
  EXPECT_EQ(validate(production, store_keys().private_key), 1);
  std::cout << "[figures] forged logins refused " << refused << " of " << std::size(logins) << "\n";
}

TEST_P(AttackTest, AGuestShowsItsDevicesTokenWherePlainIdsAreRefused) {
  options_.accept_plain_guest_ids = false;
  start();
  // The public key serves as the device's name, the token's subject; the token itself is signed
  // with the identity key.
  const std::string device = wire::generate_key_pair()->public_key;
  auto token = [&](const std::string& sub, std::string_view provider, const std::string& key) {
    return wire::sign_identity_token({sub, std::string(provider), now(), now() + 600}, key);
  };
  // The third row is properly signed but made for an account, so the provider is checked too. The
  // last one names the device that signs in below, yet without a token it must not reach that
  // account.
  const std::pair<const char*, std::string> refused[] = {
      {"a plain device id", "device-A"},
      {"a token signed by a stranger", token(device, wire::kProviderGuest, stranger_keys().private_key)},
      {"an account token", token(device, wire::kProviderAccount, identity_keys().private_key)},
      {"a plain id that looks like a device key", "key:" + device},
  };
  for (const auto& [what, guestid] : refused)
    EXPECT_EQ(http_->post_form("/api/users/guest", form({{"guestid", guestid}})).status, 401) << what;
  Reply first = http_->post_form("/api/users/guest", form({{"guestid", token(device, wire::kProviderGuest, identity_keys().private_key)}}));
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_TRUE(first.json()["data"]["new_user"].get<bool>());
  // Moves the clock so that the second token carries other times and differs as text; the account
  // has to be found by its subject.
  advance(60);
  Reply again = http_->post_form("/api/users/guest", form({{"guestid", token(device, wire::kProviderGuest, identity_keys().private_key)}}));
  EXPECT_FALSE(again.json()["data"]["new_user"].get<bool>()) << "the same device is the same account";
}

TEST(ServerKeys, AServerReachableFromOutsideNeedsBothPublicKeys) {
  // Declared before the servers that use its URL, so it is destroyed after them.
  TestDatabase db(Db::Sqlite);
  auto options = [&](bool with_keys) {
    backend::ServerOptions o;
    // Listens on every interface, which is what makes the keys compulsory; port 0 lets the system
    // choose a free one.
    o.listen = "0.0.0.0:0";
    o.db = db.url();
    o.content_dir = PANTRY_TEST_CONTENT_DIR;
    o.master_data_file = fixture("master_data.json");
    o.threads = 2;
    o.log_requests = false;
    if (with_keys) {
      o.identity_public_key = identity_keys().public_key;
      o.store_public_key = store_keys().public_key;
    }
    return o;
  };
  std::string error;
  backend::Server bare(options(false));
  EXPECT_FALSE(bare.start(&error));
  EXPECT_NE(error.find("public key"), std::string::npos) << error;
  // A key that is present but cannot be read stops the start just as a missing one does.
  auto bad = options(true);
  bad.store_public_key = "not-a-key";
  EXPECT_FALSE(backend::Server(bad).start(&error));
  backend::Server keyed(options(true));
  EXPECT_TRUE(keyed.start(&error)) << error;
  keyed.stop();
}

INSTANTIATE_TEST_SUITE_P(Db, AttackTest, ::testing::Values(Db::Sqlite, Db::Postgres), db_name);

}  // namespace
}  // namespace backend_test
