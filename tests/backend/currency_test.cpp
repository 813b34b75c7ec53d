/*
 * Checks how the server adds and takes away a player's currencies: what reward codes and sources
 * may give, what a spend may take, and what refunds, repeats and simultaneous requests do. Tests
 * go through add() and subtract(), which return the answer's data, and then compare balances, in
 * one case with the stored ledger too. A refusal normally comes as status 200 with a verdict in
 * the data, and the verdicts run opposite ways: in additions 0 means done, in subtractions 1 does.
 */
#include "tests/backend/harness.h"

#include "backend/http/tokens.h"
#include "backend/store/store.h"

#include <thread>
#include <vector>

namespace backend_test {
namespace {

class CurrencyTest : public SignedInTest {
 protected:
  // Insists on HTTP 200, since a refused code is still answered normally. Tests that expect 400
  // have to post the form themselves.
  nlohmann::json add(std::initializer_list<std::pair<std::string, std::string>> fields) {
    Reply r = http_->post_form("/api/users/addcurrency", form(fields), token_);
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json()["data"];
  }
  nlohmann::json subtract(const std::string& type, const std::string& amount) {
    Reply r = http_->post_form("/api/users/subtractcurrency", form({{"type", type}, {"amount", amount}}), token_);
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json()["data"];
  }
};

TEST_P(CurrencyTest, RewardCodesAreWorthTheirAmountWithinTheirLimits) {
  auto first = add({{"add_item", "tutorial2"}});
  EXPECT_EQ(first, nlohmann::json({{"current_rupy", 10}, {"status", 0}}));
  EXPECT_EQ(add({{"add_item", "tutorial2"}})["status"], 1) << "one-time codes pay once";
  EXPECT_EQ(add({{"add_item", "tutorial1"}})["current_rupy"], 15);
  // The code exists, but this account is on its first login day, so it is not due yet.
  EXPECT_EQ(add({{"add_item", "daily2"}})["status"], 1) << "the seventh login day's reward on the first";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(add({{"add_item", "ads3"}})["status"], 0);
  EXPECT_EQ(add({{"add_item", "ads3"}})["status"], 1) << "advertisement codes are bounded per day";
  // A currency's own name, codes that look like real ones and an empty code: none of them pays.
  for (const char* refused : {"rupy", "tutorial3", "event1st", "campaignx", ""})
    EXPECT_EQ(add({{"add_item", refused}})["status"], 1) << refused;
  // 10 + 5 + 3 x 3 = 24 before this, and review pays 3, so the 500 sent along was ignored.
  EXPECT_EQ(add({{"add_item", "review"}, {"amount", "500"}})["current_rupy"], 27) << "the amount of a code is the server's";

  auto v = http_->get("/api/users/validatecurrency", token_).json()["data"];
  EXPECT_EQ(v["rupy_count"], 27);

  // every change is in the ledger with its source, and nothing a refused code asked for
  std::string error;
  // Opens the database directly, beside the running server, because the ledger is being checked
  // where it is stored.
  auto store = backend::store::Store::open(db_->url(), {}, &error);
  ASSERT_TRUE(store) << error;
  // The store looks accounts up by the token's hash, so the plain token has to be hashed first.
  auto account = store->account_for_token(backend::http::token_hash(token_), now());
  ASSERT_TRUE(account);
  std::vector<std::string> ledger;
  for (const auto& e : store->ledger(*account))
    ledger.push_back(e.currency + " " + std::to_string(e.delta) + " -> " + std::to_string(e.balance) + " " + e.source);
  // One entry for each paid code, in order, each balance following from the one before. The last,
  // 27, equals the balance served above, and the refused codes have left no entry.
  EXPECT_EQ(ledger, (std::vector<std::string>{"rupy 10 -> 10 rupy:tutorial2", "rupy 5 -> 15 rupy:tutorial1",
                                              "rupy 3 -> 18 rupy:ads3", "rupy 3 -> 21 rupy:ads3",
                                              "rupy 3 -> 24 rupy:ads3", "rupy 3 -> 27 rupy:review"}));
}

TEST_P(CurrencyTest, AdditionsByAmountComeOnlyFromKnownSourcesWithinBounds) {
  EXPECT_EQ(add({{"add_item", "minute10"}, {"amount", "1"}, {"from", "Daily1"}}),
            nlohmann::json({{"status", 0}, {"current_minute10", 1}}));
  // Daily1 has already given its bottle, so the identical request is refused.
  EXPECT_EQ(add({{"add_item", "minute10"}, {"amount", "1"}, {"from", "Daily1"}})["status"], 1);
  EXPECT_EQ(add({{"add_item", "minute60"}, {"amount", "1"}, {"from", "Tutorial"}})["current_minute60"], 1);
  EXPECT_EQ(add({{"add_item", "ananas"}, {"amount", "1"}, {"from", "Fill the cart: ores"}})["current_ananas"], 1)
      << "planner rewards name their quest's title";
  struct Case { const char* item; const char* amount; const char* from; };
  // Each row breaks a different rule, named beside it, and all must end alike with status 1.
  const Case refused[] = {
      {"minute10", "50", "Quest"},        // above the source's bound
      {"minute30", "1", "Daily1"},        // a currency the source does not give
      {"minute10", "1", "Cheat"},         // unknown source
      {"minute60", "4", "RewardGlobal"},  // no finished event placed this account
      {"minute30", "9", "Campaign"},      // no milestone gives that
  };
  for (const auto& c : refused) {
    auto d = add({{"add_item", c.item}, {"amount", c.amount}, {"from", c.from}});
    EXPECT_EQ(d["status"], 1) << c.item << " " << c.amount << " " << c.from;
  }
  auto v = http_->get("/api/users/validatecurrency", token_).json()["data"];
  // One of each granted currency and nothing else, so the refused rows changed no balance.
  EXPECT_EQ(v, nlohmann::json::parse(R"({"ananas_count":1,"energy_count":{"minute10":1,"minute30":0,"minute60":1},"rupy_count":0})"));
}

TEST_P(CurrencyTest, SubtractionNeverGoesBelowZero) {
  add({{"add_item", "tutorial1"}});  // 5 Rupy
  // 7 is more than the 5 held: nothing is taken, not even the part that was there.
  EXPECT_EQ(subtract("rupy", "7"), nlohmann::json({{"current_rupy", 5}, {"status", 0}}));
  // Taking zero counts as a success and leaves the balance alone.
  EXPECT_EQ(subtract("rupy", "0"), nlohmann::json({{"current_rupy", 5}, {"status", 1}}));
  EXPECT_EQ(subtract("rupy", "5"), nlohmann::json({{"current_rupy", 0}, {"status", 1}}));
  EXPECT_EQ(subtract("minute30", "1"), nlohmann::json({{"current_minute30", 0}, {"status", 0}}));
  EXPECT_EQ(subtract("minute60", "1"), nlohmann::json({{"status", 0}, {"current_minute60", 0}}));
  // A negative amount, a fraction, a number too large for 64 bits, an unknown currency and a
  // missing amount. These are malformed and get 400, unlike a spend that is merely too large.
  for (const auto& body : {form({{"type", "rupy"}, {"amount", "-3"}}), form({{"type", "rupy"}, {"amount", "3.5"}}),
                           form({{"type", "rupy"}, {"amount", "99999999999999999999"}}),
                           form({{"type", "gold"}, {"amount", "1"}}), form({{"type", "rupy"}})}) {
    Reply r = http_->post_form("/api/users/subtractcurrency", body, token_);
    EXPECT_EQ(r.status, 400) << body;
    EXPECT_TRUE(r.json().contains("message"));
  }
}

// A refund gives back only the account's last Rupy spend, of exactly its amount, once.
TEST_P(CurrencyTest, ARefundReturnsOnlyTheLastSpendOnce) {
  add({{"add_item", "tutorial2"}});  // 10 Rupy
  EXPECT_EQ(add({{"add_item", "rupy_refund"}, {"amount", "3"}})["status"], 1) << "nothing was spent";
  EXPECT_EQ(subtract("rupy", "3")["current_rupy"], 7);
  // A wrong amount is refused but does not use the refund up: the right one still works on the
  // next line, 7 + 3 = 10.
  EXPECT_EQ(add({{"add_item", "rupy_refund"}, {"amount", "4"}})["status"], 1) << "another amount";
  EXPECT_EQ(add({{"add_item", "rupy_refund"}, {"amount", "3"}}), nlohmann::json({{"current_rupy", 10}, {"status", 0}}));
  EXPECT_EQ(add({{"add_item", "rupy_refund"}, {"amount", "3"}})["status"], 1) << "given back once";
  // Posted directly because a refund without an amount is a 400, which add() would report as a
  // failure.
  Reply r = http_->post_form("/api/users/addcurrency", form({{"add_item", "rupy_refund"}}), token_);
  EXPECT_EQ(r.status, 400);
}

TEST_P(CurrencyTest, ConcurrentSubtractionsSpendExactlyTheBalance) {
  add({{"add_item", "tutorial2"}});  // 10 Rupy
  // Atomic because all the threads count into them; they are read after the joins.
  std::atomic<int> successes{0}, answered{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 100; ++i)
    threads.emplace_back([&] {
      Reply r = http_->post_form("/api/users/subtractcurrency", form({{"type", "rupy"}, {"amount", "1"}}), token_);
      // Counts spends and refusals alike, so that a request lost to an error cannot pass for a
      // refusal.
      if (r.status == 200) ++answered;
      if (r.status == 200 && r.json()["data"]["status"] == 1) ++successes;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(answered, 100);
  // 100 requests for 1 Rupy each against 10 held: ten succeed and ninety are refused. Together
  // with the final 0 this rules out both an overspend and a lost update.
  EXPECT_EQ(successes, 10);
  EXPECT_EQ(http_->get("/api/users/validatecurrency", token_).json()["data"]["rupy_count"], 0);
}

// A client that could not hear the answer sends the same named subtraction again: the repeat
// spends nothing, answers the first outcome with today's balance, and a malformed name is refused.
TEST_P(CurrencyTest, ANamedSubtractionSpendsOnceHoweverOftenItIsSent) {
  add({{"add_item", "tutorial2"}});  // 10 Rupy
  auto named = [&](const std::string& id, const std::string& type, const std::string& amount) {
    Reply r = http_->post_form("/api/users/subtractcurrency",
                               form({{"type", type}, {"amount", amount}, {"request_id", id}}), token_);
    // Returns the data, or the bare HTTP status as a JSON number, so that one helper serves both
    // kinds of check.
    return r.status == 200 ? r.json()["data"] : nlohmann::json(r.status);
  };
  EXPECT_EQ(named("build-1", "rupy", "4"), nlohmann::json({{"current_rupy", 6}, {"status", 1}}));
  EXPECT_EQ(named("build-1", "rupy", "4"), nlohmann::json({{"current_rupy", 6}, {"status", 1}})) << "a repeat";
  EXPECT_EQ(subtract("rupy", "1")["current_rupy"], 5);
  EXPECT_EQ(named("build-1", "rupy", "4"), nlohmann::json({{"current_rupy", 5}, {"status", 1}})) << "today's balance";
  // The name is tied to what was first asked under it; a different request is neither treated as a
  // repeat nor spent.
  EXPECT_EQ(named("build-1", "rupy", "3")["status"], 0) << "another amount under the same name";
  EXPECT_EQ(named("build-1", "ananas", "4")["status"], 0) << "another currency under the same name";
  EXPECT_EQ(named("build-2", "rupy", "9"), nlohmann::json({{"current_rupy", 5}, {"status", 0}}));
  EXPECT_EQ(named("build-2", "rupy", "9")["status"], 0) << "a refusal stays a refusal";
  // An empty name is refused, while leaving the field out, as subtract() does, is allowed.
  for (const char* bad : {"", "with space", "quote'", "a/b"}) EXPECT_EQ(named(bad, "rupy", "1"), 400) << bad;
  EXPECT_EQ(named(std::string(65, 'x'), "rupy", "1"), 400);
  // Repeats sent at once, as a restart and a late answer may: one spend among them.
  std::vector<std::thread> threads;
  std::atomic<int> spent{0};
  for (int i = 0; i < 20; ++i)
    threads.emplace_back([&] {
      if (named("burst", "rupy", "2")["status"] == 1) ++spent;
    });
  for (auto& t : threads) t.join();
  // All twenty report success because a repeat answers with the first outcome. That only one spent
  // shows in the balance: 5 - 2 = 3.
  EXPECT_EQ(spent, 20);
  EXPECT_EQ(http_->get("/api/users/validatecurrency", token_).json()["data"]["rupy_count"], 3);
}

// Both databases have to pass the concurrent tests, as each has its own way of keeping
// simultaneous writes apart.
INSTANTIATE_TEST_SUITE_P(Db, CurrencyTest, ::testing::Values(Db::Sqlite, Db::Postgres), db_name);

}  // namespace
}  // namespace backend_test
