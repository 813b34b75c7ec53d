/*
 * Runs HTTP exchanges on one curl multi handle without blocking the caller. start() checks the
 * URL, sets up an easy handle and files it in a Transfer; poll(), called from the loop's update,
 * lets curl move data, and the callbacks write straight into the exchange's Response. When curl
 * reports an end, poll() fills in status or error, marks the exchange done and frees the handle.
 * The functions at the end parse URLs, decide which are allowed, and encode form text.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/log/log.h"

namespace engine::net {

namespace {

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, which a plain char can hold, hence the
           // casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

void global_init() {
  // Several clients may be made, but curl's global setup has to run once, before the first handle
  // is created.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string http_version_text(long v) {
  switch (v) {
    case CURL_HTTP_VERSION_1_0: return "HTTP/1.0";
    case CURL_HTTP_VERSION_2_0: return "HTTP/2";
    case CURL_HTTP_VERSION_3: return "HTTP/3";
    // Any other value, 0 for an unknown version included, reads as HTTP/1.1.
    default: return "HTTP/1.1";
  }
}

}  // namespace

// One exchange in flight: the easy handle and what it collects.
struct Transfer {
  // Shared with the caller, so the Response that curl writes into stays alive even if the caller
  // drops its pointer.
  std::shared_ptr<Exchange> exchange;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  // Curl writes here during the transfer, so the buffer must live as long as the easy handle.
  char error[CURL_ERROR_SIZE] = {};
};

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  // Keyed by easy handle because that is how curl names a finished transfer.
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
};

namespace {

size_t on_body(char* data, size_t size, size_t n, void* user) {
  static_cast<Response*>(user)->body.append(data, size * n);
  // Returning any other count makes curl abort the transfer with a write error.
  return size * n;
}

size_t on_header(char* data, size_t size, size_t n, void* user) {
  auto* r = static_cast<Response*>(user);
  std::string_view line(data, size * n);
  // Curl calls this once per header line, the status line included.
  if (line.rfind("HTTP/", 0) == 0) {
    r->headers.clear();  // a new answer (after 100 Continue or a proxy): keep the final one
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    // Splits at the first colon only, so a value may contain colons; trim also removes the line
    // ending that curl passes along.
    r->headers.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
  }
  return size * n;
}

}  // namespace

std::string Response::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (iequals(k, name)) return v;
  return {};
}

HttpClient::HttpClient(Engine& engine) : impl_(std::make_unique<Impl>()), engine_(engine) {
  global_init();
  impl_->multi = curl_multi_init();
  update_ = engine.loop().on_update([this](float) {
    const float dt = engine_.loop().unscaled_delta_time();
    // The wait follows real frame time with a cap: a frame of 0.25 s gives 250, clamped to 50 ms.
    // With frame_wait_ off, poll only does what is ready.
    poll(frame_wait_ ? std::clamp(static_cast<int>(dt * 1000.0f), 0, 50) : 0);
  });
}

HttpClient::~HttpClient() {
  // Ends the subscription first, so no update can reach poll() while the handles are being freed.
  update_ = {};
  for (auto& [easy, t] : impl_->transfers) {
    curl_multi_remove_handle(impl_->multi, easy);
    curl_easy_cleanup(easy);
    // The header list may go only after its easy handle, which still refers to it.
    curl_slist_free_all(t->headers);
  }
  impl_->transfers.clear();
  curl_multi_cleanup(impl_->multi);
}

size_t HttpClient::in_flight() const { return impl_->transfers.size(); }

std::shared_ptr<const Exchange> HttpClient::start(Request request) {
  // Refused requests count as started too.
  ++started_;
  auto ex = std::make_shared<Exchange>();
  std::string why;
  if (!url_allowed(request.url, &why)) {
    ex->response_.error = why;
    ex->done_ = true;
    log::warn("http: refused " + why);
    return ex;
  }
  auto t = std::make_unique<Transfer>();
  t->exchange = ex;
  CURL* e = curl_easy_init();
  t->easy = e;
  // Both callbacks get this pointer into the exchange, which the Transfer keeps alive.
  Response* r = &ex->response_;
  // Curl copies the URL, so it is no matter that request dies when start() returns.
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect comes back as its own 3xx answer, so no address is fetched that url_allowed has not
  // checked.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  if (request.timeout_ms > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, request.timeout_ms);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, r);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, r);
  if (request.method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else {
    if (request.method == "POST") curl_easy_setopt(e, CURLOPT_POST, 1L);
    else curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // POST and PUT set these even without a body: they then send a zero-length one, instead of
    // curl asking its read callback for data.
    if (request.has_body || request.method == "POST" || request.method == "PUT") {
      // The size must be set before the copy, or curl would measure the body with strlen and cut
      // it at the first zero byte.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    }
  }
  // Only the headers asked for: curl's own Content-Type and Expect are switched off
  // unless the request sets them.
  bool has_type = false;
  for (const auto& [k, v] : request.headers) {
    // A name with nothing after the colon would tell curl to remove that header, which is the form
    // used on purpose below.
    if (v.empty()) continue;
    if (iequals(k, "Content-Type")) has_type = true;
    t->headers = curl_slist_append(t->headers, (k + ": " + v).c_str());
  }
  if (!has_type) t->headers = curl_slist_append(t->headers, "Content-Type:");
  t->headers = curl_slist_append(t->headers, "Expect:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  // Only registers the transfer; the network work begins with the next poll().
  curl_multi_add_handle(impl_->multi, e);
  impl_->transfers.emplace(e, std::move(t));
  return ex;
}

void HttpClient::poll(int max_wait_ms) {
  if (impl_->transfers.empty()) return;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  // Waits only if the first pass left something unfinished. Curl returns early on socket activity,
  // and the second pass handles what arrived.
  if (running > 0 && max_wait_ms > 0) {
    curl_multi_poll(impl_->multi, nullptr, 0, max_wait_ms, nullptr);
    curl_multi_perform(impl_->multi, &running);
  }
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* e = msg->easy_handle;
    auto it = impl_->transfers.find(e);
    if (it == impl_->transfers.end()) continue;
    Transfer& t = *it->second;
    Response& r = t.exchange->response_;
    // Read now, because msg is no longer valid once the handle is removed from the multi handle.
    const CURLcode code = msg->data.result;
    // CURLE_OK means an answer arrived, whatever its status: a 404 sets transport_ok and also gets
    // an error text.
    if (code == CURLE_OK) {
      r.transport_ok = true;
      curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &r.status);
      if (r.status >= 400) {
        long version = 0;
        curl_easy_getinfo(e, CURLINFO_HTTP_VERSION, &version);
        r.error = http_version_text(version) + " " + std::to_string(r.status) + " " + std::string(reason_phrase(r.status));
      }
    } else {
      // The buffer holds the more detailed message, but curl leaves it empty for some errors; the
      // generic text then stands in.
      r.error = t.error[0] ? std::string(t.error) : std::string(curl_easy_strerror(code));
    }
    if (auto date = r.header("Date"); !date.empty())
      if (auto when = parse_http_date(date)) engine_.clock().observe_server_date(*when);
    // Set once the response is complete; nothing below changes it.
    t.exchange->done_ = true;
    curl_multi_remove_handle(impl_->multi, e);
    curl_easy_cleanup(e);
    curl_slist_free_all(t.headers);
    // Must come last: t and r are reached through this entry, and erasing it frees the error
    // buffer.
    impl_->transfers.erase(it);
  }
}

std::string url_host(std::string_view url) {
  auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = url.substr(scheme + 3);
  // The path is cut off before looking for '@', so one in the path is not taken for the end of a
  // user name. After the scheme, me@localhost:80/x becomes me@localhost:80, then localhost:80,
  // then localhost.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  // A bracketed IPv6 host contains colons, so it must be taken out before the port search.
  if (!rest.empty() && rest.front() == '[') {
    auto close = rest.find(']');
    return close == std::string_view::npos ? std::string() : std::string(rest.substr(1, close - 1));
  }
  return std::string(rest.substr(0, rest.find(':')));
}

// Looks at the text only and resolves no names. Digits and exactly three dots are required, so
// 127.1 and 127.0.0.1.example are both refused.
bool is_loopback_host(std::string_view host) {
  if (iequals(host, "localhost") || host == "::1") return true;
  // 127.0.0.0/8 written as a dotted quad
  if (host.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') ++dots;
    else if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return dots == 3;
}

// The scheme is compared without regard to case. *why is written only on refusal.
bool url_allowed(std::string_view url, std::string* why) {
  auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  const std::string host = url_host(url);
  if (host.empty()) return fail("not a URL with a host: " + std::string(url));
  const bool https = url.size() >= 8 && iequals(url.substr(0, 8), "https://");
  const bool http = url.size() >= 7 && iequals(url.substr(0, 7), "http://");
  if (https) return true;
  if (http && is_loopback_host(host)) return true;
  if (http) return fail("plain http:// is only allowed to a loopback host: " + std::string(url));
  return fail("only https:// (or http:// to a loopback host) is allowed: " + std::string(url));
}

std::string form_escape(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3 / 2);
  // The unsigned type keeps the table index in range for bytes above 127: 0xE9 gives entries 14
  // and 9, so "%E9".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '*') out += static_cast<char>(c);
    else if (c == ' ') out += '+';
    else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string form_unescape(std::string_view text) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') out += ' ';
    else if (text[i] == '%' && i + 2 < text.size() && digit(text[i + 1]) >= 0 && digit(text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A. A '%' without two hex digits after it is copied
      // unchanged.
      out += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
      i += 2;
    } else out += text[i];
  }
  return out;
}

std::string_view reason_phrase(long status) {
  switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Unknown Error";
  }
}

}  // namespace engine::net
