/*
 * Turns server calls into Call records and passes them to run, which starts the exchange on the
 * installed Scope's HTTP client and a check loop in its routine group. Once the exchange is done,
 * drive invokes the call's on_done function, which chooses the callback to run. A Scope has to be
 * installed before an operation is used; without one the task comes back already done and faulted,
 * and no callback runs. The check loop and the returned RestTask share one State, which is how a
 * waiting caller learns of the end.
 */
#include "game/server/rest_api_manager.h"

#include <stdexcept>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"

namespace game {

namespace {

using engine::net::Response;

// Thrown by fail_parse and caught in drive as a std::exception, so its text reaches the log and
// the exception does not leave the routine.
struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The check loop of one operation: look, wait the interval, look again; then hand the
// finished exchange to its handler. A throwing handler faults the task.
engine::Routine drive(std::shared_ptr<const engine::net::Exchange> exchange, float interval,
                      std::function<void(const Response&)> on_done, std::shared_ptr<RestTask::State> state) {
  while (!exchange->done()) co_await engine::wait_realtime(interval);
  // The coroutine holds its own reference to the exchange, so the response passed by reference
  // stays alive while the handler runs.
  try {
    on_done(exchange->response());
  } catch (const std::exception& e) {
    // Marks an exception from the handler, not a failed request: a 404 that went to a failed
    // callback normally leaves the task done and not faulted.
    state->faulted = true;
    engine::log::warn(std::string("server call ended without result: ") + e.what());
  } catch (...) {
    state->faulted = true;
    engine::log::warn("server call ended without result");
  }
  // Set last and after either outcome, so a caller waiting on the task resumes with the callbacks
  // finished and faulted already settled.
  state->done = true;
}

// With `always` an empty token still produces a header, "Bearer " with nothing after it; without
// it an empty token means no Authorization header.
void add_bearer(engine::net::Request& r, const std::string& token, bool always) {
  if (always || !token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
}

}  // namespace

// What run needs for one operation. The interval is in seconds, so 0.01 means a check every 10 ms,
// and on_done receives the response whether the request succeeded or failed.
struct RestAPi_Manager::Call {
  engine::net::Request request;
  float interval = 0.01f;
  std::function<void(const Response&)> on_done;
};

RestAPi_Manager::Scope* RestAPi_Manager::s_Scope = nullptr;

// previous_ takes the Scope installed so far before the body replaces it, so Scopes can nest: the
// inner one serves calls until it ends, then the outer one does again.
RestAPi_Manager::Scope::Scope(engine::Engine& engine)
    : http_(std::make_unique<engine::net::HttpClient>(engine)),
      routines_(std::make_unique<engine::RoutineGroup>(engine.loop())),
      previous_(s_Scope) {
  s_Scope = this;
}

RestAPi_Manager::Scope::~Scope() {
  if (s_Scope == this) s_Scope = previous_;
  // The routines hold exchanges started by the client, so their group is released first.
  routines_.reset();
  http_.reset();
}

std::string Form::encoded() const {
  std::string out;
  for (const auto& [k, v] : fields_) {
    // Testing the output is enough to place separators, because every field adds at least "=": an
    // empty name and value followed by b=2 gives "=&b=2".
    if (!out.empty()) out += '&';
    out += engine::net::form_escape(k) + "=" + engine::net::form_escape(v);
  }
  return out;
}

void RestAPi_Manager::fail_parse() { throw ParseError("the answer is not a JSON record"); }

// A non-empty body counts as delivered even when the callback is null, so passing no success
// callback does not turn a good answer into a failure.
RestAPi_Manager::SuccessHandler RestAPi_Manager::text_handler(TextCallback cb) {
  return [cb = std::move(cb)](const std::string& body) {
    if (body.empty()) return Delivery::Nothing;
    if (cb) cb(body);
    return Delivery::Delivered;
  };
}

// The failed callback runs before fail_parse throws, since nothing after the throw would be
// reached. If on_success itself throws, the failed callback is not called and the exception goes
// straight to drive.
void RestAPi_Manager::hand_over(const SuccessHandler& on_success, const TextCallback& failed, const std::string& body,
                                const std::string& p_FailureText) {
  const Delivery d = on_success(body);
  if (d == Delivery::Delivered) return;
  engine::log::info(d == Delivery::Nothing ? "the answer is empty" : "the answer is not a JSON record");
  if (failed) failed(p_FailureText);
  if (d == Delivery::Unreadable) fail_parse();
}

RestTask RestAPi_Manager::run(Call call) {
  auto state = std::make_shared<RestTask::State>();
  if (!s_Scope) {
    engine::log::error("server call without an HTTP client: " + call.request.url);
    state->faulted = true;
    state->done = true;
    return RestTask(state);
  }
  // Zero or less means the call has no limit of its own. The Scope's value has to be filled in
  // before the request is moved into start.
  if (call.request.timeout_ms <= 0) call.request.timeout_ms = s_Scope->request_timeout_ms;
  auto exchange = s_Scope->http_->start(std::move(call.request));
  // The routine keeps its own reference to the state, so a caller may drop the returned task
  // without invalidating what the check loop writes to.
  s_Scope->routines_->start(drive(std::move(exchange), call.interval, std::move(call.on_done), state));
  return RestTask(state);
}

RestTask RestAPi_Manager::get(float interval, bool log_failure, SuccessHandler on_success, TextCallback failed,
                              std::string url, std::string token) {
  Call c;
  c.request.method = "GET";
  c.request.url = std::move(url);
  add_bearer(c.request, token, true);
  c.interval = interval;
  c.on_done = [log_failure, on_success = std::move(on_success), failed = std::move(failed)](const Response& r) {
    if (!r.succeeded()) {
      if (log_failure) engine::log::info(r.body);
      if (failed) failed(r.body);
      return;
    }
    // The body is passed a second time as the failure text, so a GET whose answer is empty calls
    // failed with an empty string.
    hand_over(on_success, failed, r.body, r.body);
  };
  return run(std::move(c));
}

namespace {
// What the failed callback of a POST receives for an answer that delivered nothing.
constexpr const char* kNoRecord = "the answer holds no record";
}  // namespace

// Failure to the failed callback with the transport's description, success to the handler.
std::function<void(const Response&)> RestAPi_Manager::error_text_outcome(SuccessHandler on_success,
                                                                         TextCallback failed) {
  // A response with a failing status also ends here, and its body is not passed on: the failed
  // callback sees only r.error.
  return [on_success = std::move(on_success), failed = std::move(failed)](const Response& r) {
    if (!r.succeeded()) {
      if (failed) failed(r.error);
      return;
    }
    hand_over(on_success, failed, r.body, kNoRecord);
  };
}

RestTask RestAPi_Manager::post_json(std::string json, TextCallback failed, std::string url, std::string token,
                                    SuccessHandler on_success) {
  Call c;
  c.request.method = "POST";
  c.request.url = std::move(url);
  c.request.body = std::move(json);
  c.request.has_body = true;
  add_bearer(c.request, token, false);
  c.request.headers.emplace_back("Content-Type", "application/json");
  c.interval = 0.01f;
  c.on_done = error_text_outcome(std::move(on_success), std::move(failed));
  return run(std::move(c));
}

RestTask RestAPi_Manager::post_escaped_json(std::string json, TextCallback failed, std::string url,
                                            std::string token, bool always_token, bool log_url,
                                            SuccessHandler on_success) {
  // Logged before the URL is moved into the request, which leaves the parameter unusable.
  if (log_url) engine::log::info(url);
  Call c;
  c.request.method = "POST";
  c.request.url = std::move(url);
  // The whole JSON text is escaped as one piece, with no field name or "=" in front of it, unlike
  // the output of Form::encoded.
  c.request.body = engine::net::form_escape(json);
  c.request.has_body = true;
  if (always_token) add_bearer(c.request, token, true);
  c.request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  c.interval = 0.01f;
  c.on_done = error_text_outcome(std::move(on_success), std::move(failed));
  return run(std::move(c));
}

RestTask RestAPi_Manager::post_form(const Form& form, float interval, TextCallback failed, std::string url,
                                    std::string token, std::function<void(const Response&)> on_done,
                                    long timeout_ms) {
  Call c;
  // The default of 0 leaves the limit to run, which puts the Scope's request_timeout_ms in its
  // place.
  c.request.timeout_ms = timeout_ms;
  c.request.method = "POST";
  c.request.url = std::move(url);
  c.request.body = form.encoded();
  c.request.has_body = true;
  add_bearer(c.request, token, false);
  c.request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  c.interval = interval;
  c.on_done = std::move(on_done);
  return run(std::move(c));
}

RestTask RestAPi_Manager::f_SendPostReqWithForm(const Form& p_Data, TextCallback p_FailedCallback, std::string p_Url,
                                                std::string p_Token, TextCallback p_SucessCallback) {
  return post_form(p_Data, 0.01f, nullptr, std::move(p_Url), std::move(p_Token),
                   error_text_outcome(text_handler(std::move(p_SucessCallback)), std::move(p_FailedCallback)));
}

// Differs from f_SendPostReqWithForm only in the interval: a finished answer is noticed at the
// next check, about 2 ms apart here instead of 10 ms.
RestTask RestAPi_Manager::f_SendPostReqWithForm2(const Form& p_Data, TextCallback p_FailedCallback, std::string p_Url,
                                                 std::string p_Token, TextCallback p_SucessCallback) {
  return post_form(p_Data, 0.002f, nullptr, std::move(p_Url), std::move(p_Token),
                   error_text_outcome(text_handler(std::move(p_SucessCallback)), std::move(p_FailedCallback)));
}

RestTask RestAPi_Manager::f_SendPostReqWithForm3(const Form& p_Data, TextCallback p_FailedCallback, std::string p_Url,
                                                 std::string p_Token, TextCallback p_SucessCallback,
                                                 TextCallback p_RetryCallback) {
  // Does the sorting itself instead of going through hand_over, because an empty body has a
  // callback of its own here. Exactly one of the three outcomes applies to a response, and none of
  // them faults the task unless a callback throws.
  auto on_done = [failed = std::move(p_FailedCallback), success = std::move(p_SucessCallback),
                  retry = std::move(p_RetryCallback)](const Response& r) {
    if (!r.succeeded()) {
      engine::log::info(r.error);
      if (failed) failed(r.error);
      return;
    }
    if (r.body.empty()) {
      engine::log::info("null");
      // Without a retry callback the empty answer is a failure: the caller does not wait on.
      if (retry) retry(r.body);
      else if (failed) failed(kNoRecord);
      return;
    }
    if (success) success(r.body);
  };
  return post_form(p_Data, 0.002f, nullptr, std::move(p_Url), std::move(p_Token), std::move(on_done));
}

// A p_TimeoutMs of zero or less does not mean unlimited: run then applies the Scope's default.
RestTask RestAPi_Manager::f_SendPostReqLimited(const Form& p_Data, std::string p_Url, std::string p_Token,
                                               long p_TimeoutMs, std::function<void(const Response&)> p_Answered) {
  return post_form(p_Data, 0.01f, nullptr, std::move(p_Url), std::move(p_Token), std::move(p_Answered), p_TimeoutMs);
}

namespace {
engine::net::Request put_request(std::string data, std::string url, const std::string& token) {
  engine::net::Request r;
  r.method = "PUT";
  r.url = std::move(url);
  r.body = std::move(data);
  r.has_body = true;
  add_bearer(r, token, true);
  return r;
}
}  // namespace

RestTask RestAPi_Manager::f_PutReq(std::string p_Data, TextCallback, std::string p_Url, std::string p_Token) {
  Call c;
  c.request = put_request(std::move(p_Data), std::move(p_Url), p_Token);
  c.interval = 0.01f;
  // The body of a successful answer is not looked at, and a failure leaves the task done but not
  // faulted, so the caller cannot tell the two apart from the task.
  c.on_done = [](const Response& r) {
    if (!r.succeeded()) engine::log::info(r.error);
  };
  return run(std::move(c));
}

RestTask RestAPi_Manager::f_PutReqName(std::string p_Data, TextCallback p_FailedCallback, std::string p_Url,
                                       std::string p_Token, std::function<void()> suc) {
  Call c;
  c.request = put_request(std::move(p_Data), std::move(p_Url), p_Token);
  c.interval = 0.01f;
  c.on_done = [failed = std::move(p_FailedCallback), suc = std::move(suc)](const Response& r) {
    // An empty answer confirms nothing: it goes to the failed callback as its body.
    if (!r.succeeded() || r.body.empty()) {
      // Passes the body rather than r.error, so the text can be empty, and is empty whenever the
      // answer itself was.
      if (failed) failed(r.body);
      return;
    }
    if (suc) suc();
    engine::log::info(r.body);
  };
  return run(std::move(c));
}

}  // namespace game
