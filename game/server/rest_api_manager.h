#pragma once
// RestAPi_Manager: the static HTTP operations every server call of the game goes through.
// Each operation starts one exchange at once, looks for its completion at its own check
// interval on the main loop, and reports through the callbacks (a null callback is
// skipped). Success is a completed transport with a status below 400. No operation
// retries or queues; only f_SendPostReqLimited sets a time-out.
//
// The operations run on the HTTP client and routine group of the installed
// RestAPi_Manager::Scope (API_Manager owns one for the session; tests make their own).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/loop/routine.h"
#include "game/server/records.h"

namespace engine {
class Engine;
namespace net {
class HttpClient;
struct Response;
}  // namespace net
}  // namespace engine

namespace game {

// A URL-encoded form: text fields in the order they were added.
class Form {
 public:
  void AddField(const std::string& name, const std::string& value) { fields_.emplace_back(name, value); }
  void AddField(const std::string& name, int value) { fields_.emplace_back(name, std::to_string(value)); }
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
  // "a=1&b=two+words"
  std::string encoded() const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// The task of one operation: done once the callbacks have run; faulted when building,
// parsing or a callback failed (no further callback then runs).
class RestTask {
 public:
  struct State {
    bool done = false;
    bool faulted = false;
  };
  RestTask() : state_(std::make_shared<State>()) {}
  explicit RestTask(std::shared_ptr<State> s) : state_(std::move(s)) {}
  bool done() const { return state_->done; }
  bool faulted() const { return state_->faulted; }
  // co_await task.wait() inside a routine resumes once the task is done.
  engine::detail::WaitAwaitable wait() const {
    auto s = state_;
    return engine::until([s] { return s->done; });
  }
  const std::shared_ptr<State>& state() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};

class RestAPi_Manager {
 public:
  using TextCallback = std::function<void(const std::string&)>;
  template <class T>
  using RecordCallback = std::function<void(const T&)>;

  // Installs the HTTP client and routine group the operations use, for its lifetime.
  class Scope {
   public:
    explicit Scope(engine::Engine& engine);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    engine::net::HttpClient& http() { return *http_; }
    // The longest a request without a limit of its own may take before it fails, so a server
    // that takes the connection and never answers cannot keep a caller waiting for the run.
    static constexpr long kRequestTimeoutMs = 30000;
    long request_timeout_ms = kRequestTimeoutMs;  // tests shorten it

   private:
    friend class RestAPi_Manager;
    std::unique_ptr<engine::net::HttpClient> http_;
    std::unique_ptr<engine::RoutineGroup> routines_;
    Scope* previous_ = nullptr;
  };

  // GET; Authorization always; checked every 60 ms; failed receives the response body.
  template <class T>
  static RestTask f_GetReq(RecordCallback<T> p_SuccessCallback, TextCallback p_FailedCallback, std::string p_Url,
                           std::string p_Token) {
    return get(0.06f, false, record_handler(std::move(p_SuccessCallback)), std::move(p_FailedCallback),
               std::move(p_Url), std::move(p_Token));
  }
  // As f_GetReq, checked every 2 ms; the failure body is also logged.
  template <class T>
  static RestTask f_GetReq2(RecordCallback<T> p_SuccessCallback, TextCallback p_FailedCallback, std::string p_Url,
                            std::string p_Token) {
    return get(0.002f, true, record_handler(std::move(p_SuccessCallback)), std::move(p_FailedCallback),
               std::move(p_Url), std::move(p_Token));
  }

  // POST of p_Data as JSON; Authorization only with a token; record result.
  template <class T>
  static RestTask f_SendPostReq(const T& p_Data, TextCallback p_FailedCallback, std::string p_Url, std::string p_Token,
                                RecordCallback<T> p_SucessCallback) {
    return post_json(write_record(p_Data), std::move(p_FailedCallback), std::move(p_Url), std::move(p_Token),
                     record_handler(std::move(p_SucessCallback)));
  }
  // As f_SendPostReq, text result.
  template <class T>
  static RestTask f_SendPostReq2(const T& p_Data, TextCallback p_FailedCallback, std::string p_Url,
                                 std::string p_Token, TextCallback p_SucessCallback) {
    return post_json(write_record(p_Data), std::move(p_FailedCallback), std::move(p_Url), std::move(p_Token),
                     text_handler(std::move(p_SucessCallback)));
  }
  // As f_SendPostReq, record result.
  template <class T>
  static RestTask f_SendPostReq2(const T& p_Data, TextCallback p_FailedCallback, std::string p_Url,
                                 std::string p_Token, RecordCallback<T> p_SucessCallback) {
    return post_json(write_record(p_Data), std::move(p_FailedCallback), std::move(p_Url), std::move(p_Token),
                     record_handler(std::move(p_SucessCallback)));
  }
  // POST of p_Data's JSON, URL-escaped as one text, as a form; Authorization always;
  // the body is read as T2.
  template <class T1, class T2>
  static RestTask f_SendPostReq(const T1& p_Data, TextCallback p_FailedCallback, std::string p_Url,
                                std::string p_Token, RecordCallback<T2> p_SucessCallback) {
    return post_escaped_json(write_record(p_Data), std::move(p_FailedCallback), std::move(p_Url), std::move(p_Token),
                             true, false, record_handler(std::move(p_SucessCallback)));
  }
  // As f_SendPostReq<T1,T2> with a text result; never sends Authorization; logs the URL.
  template <class T>
  static RestTask f_SendPostReqWithStringCallback(const T& p_Data, TextCallback p_FailedCallback, std::string p_Url,
                                                  std::string p_Token, TextCallback p_SucessCallback) {
    return post_escaped_json(write_record(p_Data), std::move(p_FailedCallback), std::move(p_Url), std::move(p_Token),
                             false, true, text_handler(std::move(p_SucessCallback)));
  }

  // Form POSTs; Authorization only with a token; failed receives the transport's error.
  static RestTask f_SendPostReqWithForm(const Form& p_Data, TextCallback p_FailedCallback, std::string p_Url,
                                        std::string p_Token, TextCallback p_SucessCallback);
  static RestTask f_SendPostReqWithForm2(const Form& p_Data, TextCallback p_FailedCallback, std::string p_Url,
                                         std::string p_Token, TextCallback p_SucessCallback);
  // An empty success body logs "null" and goes to the retry callback; the error is logged.
  static RestTask f_SendPostReqWithForm3(const Form& p_Data, TextCallback p_FailedCallback, std::string p_Url,
                                         std::string p_Token, TextCallback p_SucessCallback,
                                         TextCallback p_RetryCallback);

  // A form POST within `p_TimeoutMs`; Authorization only with a token; `p_Answered` gets
  // the whole response (transport failure, status and body), whatever the outcome.
  static RestTask f_SendPostReqLimited(const Form& p_Data, std::string p_Url, std::string p_Token, long p_TimeoutMs,
                                       std::function<void(const engine::net::Response&)> p_Answered);

  // PUT of raw JSON text; Authorization always; a failure is only logged.
  static RestTask f_PutReq(std::string p_Data, TextCallback p_FailedCallback, std::string p_Url, std::string p_Token);
  // As f_PutReq; success calls suc then logs the body; failed receives the body.
  static RestTask f_PutReqName(std::string p_Data, TextCallback p_FailedCallback, std::string p_Url,
                               std::string p_Token, std::function<void()> suc);

 private:
  // What a success handler made of the body: handed over, nothing (an empty body), or an
  // unreadable one. Both of the last are failures of the exchange.
  enum class Delivery { Delivered, Nothing, Unreadable };
  // Runs on success with the body; may throw to fault the task.
  using SuccessHandler = std::function<Delivery(const std::string& body)>;

  template <class T>
  static SuccessHandler record_handler(RecordCallback<T> cb) {
    return [cb = std::move(cb)](const std::string& body) {
      T record;
      const RecordRead r = read_record(body, record);
      if (r == RecordRead::Invalid) return Delivery::Unreadable;
      if (r != RecordRead::Record) return Delivery::Nothing;
      if (cb) cb(record);
      return Delivery::Delivered;
    };
  }
  static SuccessHandler text_handler(TextCallback cb);
  [[noreturn]] static void fail_parse();
  // Runs the handler; a body that delivered nothing reaches `failed` with `p_FailureText` (an
  // unreadable one then also faults the task), so no caller waits for an answer that came.
  static void hand_over(const SuccessHandler& on_success, const TextCallback& failed, const std::string& body,
                        const std::string& p_FailureText);

  static std::function<void(const engine::net::Response&)> error_text_outcome(SuccessHandler on_success,
                                                                            TextCallback failed);
  static RestTask get(float interval, bool log_failure, SuccessHandler on_success, TextCallback failed,
                      std::string url, std::string token);
  static RestTask post_json(std::string json, TextCallback failed, std::string url, std::string token,
                            SuccessHandler on_success);
  static RestTask post_escaped_json(std::string json, TextCallback failed, std::string url, std::string token,
                                    bool always_token, bool log_url, SuccessHandler on_success);
  static RestTask post_form(const Form& form, float interval, TextCallback failed, std::string url,
                            std::string token, std::function<void(const engine::net::Response&)> on_done,
                            long timeout_ms = 0);

  struct Call;
  static RestTask run(Call call);
  static Scope* s_Scope;
};

}  // namespace game
