#include "engine/services/identity.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "engine/device/preferences.h"
#include "engine/loop/main_queue.h"
#include "wire/identity_token.h"

namespace engine::services {

namespace {

constexpr const char* kAccountKey = "identity.account";
constexpr const char* kSocialKey = "identity.social_account";
constexpr const char* kDeviceKey = "identity.device_id";
constexpr int64_t kTokenLifetime = 3600;

// Token times come from the real clock: the server checks them against its own.
int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string issue(const std::string& account, std::string_view provider, const std::string& secret) {
  const int64_t now = unix_now();
  return wire::sign_identity_token({.sub = account, .provider = std::string(provider), .iat = now,
                                    .exp = now + kTokenLifetime},
                                   secret);
}

}  // namespace

AccountSignIn::AccountSignIn(Preferences& prefs, std::string secret, std::string account_setting,
                             MainThreadQueue* queue)
    : prefs_(prefs), queue_(queue), secret_(std::move(secret)), account_setting_(std::move(account_setting)) {}

void AccountSignIn::run_completion(std::function<void()> completion) {
  if (queue_) queue_->expect();
  std::lock_guard lock(mutex_);
  completions_.emplace_back([this, completion = std::move(completion)] {
    completion();
    if (queue_) queue_->fulfil();
  });
}

AccountSignIn::~AccountSignIn() {
  std::lock_guard lock(mutex_);
  for (auto& t : completions_)
    if (t.joinable()) t.join();
}

void AccountSignIn::complete(std::string account, std::function<void(const SignInResult&)> done) {
  SignInResult r;
  if (account.empty()) {
    r.cancelled = true;
    r.error = "sign-in cancelled";
  } else {
    r.account = account;
    r.id_token = issue(account, wire::kProviderAccount, secret_);
    prefs_.set_string(kAccountKey, account);
    signed_in_ = true;
  }
  run_completion([r = std::move(r), done = std::move(done)] {
    if (done) done(r);
  });
}

void AccountSignIn::sign_in(std::function<void(const SignInResult&)> done) {
  if (!account_setting_.empty()) return complete(account_setting_, std::move(done));
  if (!ask_account) return complete({}, std::move(done));
  ask_account([this, done = std::move(done)](const std::string& name) mutable { complete(name, std::move(done)); });
}

void AccountSignIn::sign_in_silently(std::function<void(const SignInResult&)> done) {
  std::string account = !account_setting_.empty() ? account_setting_ : prefs_.get_string(kAccountKey);
  if (account.empty()) {
    run_completion([done = std::move(done)] {
      SignInResult r;
      r.faulted = true;
      r.error = "no signed-in account on this device";
      if (done) done(r);
    });
    return;
  }
  complete(std::move(account), std::move(done));
}

void AccountSignIn::sign_out() {
  signed_in_ = false;
  prefs_.delete_key(kAccountKey);
}

SocialLogin::SocialLogin(Preferences& prefs, std::string secret, std::string account_setting)
    : prefs_(prefs), secret_(std::move(secret)), account_setting_(std::move(account_setting)) {}

bool SocialLogin::is_logged_in() const { return prefs_.has_key(kSocialKey); }

std::string SocialLogin::token_for(const std::string& account) const {
  return issue(account, wire::kProviderSocial, secret_);
}

void SocialLogin::log_in_with_read_permissions(const std::vector<std::string>& permissions,
                                               std::function<void(const SocialLoginResult&)> done) {
  last_permissions = permissions;
  auto finish = [this, done = std::move(done)](const std::string& account) {
    SocialLoginResult r;
    if (account.empty()) {
      r.cancelled = true;
    } else {
      prefs_.set_string(kSocialKey, account);
      r.access_token = token_for(account);
      nlohmann::ordered_json raw;
      raw["access_token"] = r.access_token;
      raw["user_id"] = account;
      raw["granted_permissions"] = last_permissions;
      r.raw_result = raw.dump();
    }
    if (done) done(r);
  };
  if (!account_setting_.empty()) return finish(account_setting_);
  if (!ask_account) return finish({});
  ask_account(std::move(finish));
}

void SocialLogin::get_login_status(std::function<void(const SocialStatusResult&)> done) {
  SocialStatusResult r;
  const std::string account = prefs_.get_string(kSocialKey);
  if (account.empty()) {
    r.failed = true;
    r.error = "not logged in";
  } else {
    r.access_token = token_for(account);
  }
  if (done) done(r);
}

void SocialLogin::log_out() { prefs_.delete_key(kSocialKey); }

std::string device_unique_identifier(Preferences& prefs, const std::string& override_id) {
  if (!override_id.empty()) return override_id;
  std::string id = prefs.get_string(kDeviceKey);
  if (!id.empty()) return id;
  std::random_device rd;
  char buf[33];
  std::snprintf(buf, sizeof buf, "%08x%08x%08x%08x", rd(), rd(), rd(), rd());
  id = buf;
  prefs.set_string(kDeviceKey, id);
  return id;
}

}  // namespace engine::services
