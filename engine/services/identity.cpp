/*
 * Turns account names, passwords and kept device credentials into identity tokens by calling the
 * provider, and remembers successful sign-ins in the preferences. AccountSignIn and SocialLogin
 * both go through authenticate, each with its own pair of preference keys; the first hands its
 * result to a new thread, the second calls back on the thread it runs on. Guests take another
 * route: guest_credential signs a time-based challenge with a key pair kept on the device. The
 * provider's work is done on the calling thread in each case.
 */
#include "engine/services/identity.h"

#include <chrono>

#include "engine/device/preferences.h"
#include "engine/loop/main_queue.h"
#include "engine/services/identity_provider.h"
#include "wire/identity_token.h"

namespace engine::services {

namespace {

// A name and its credential are kept as a pair, with separate pairs for account and social, so
// signing out of one leaves the other.
constexpr const char* kAccountKey = "identity.account";
constexpr const char* kAccountDeviceKey = "identity.account_device";
constexpr const char* kSocialKey = "identity.social_account";
constexpr const char* kSocialDeviceKey = "identity.social_device";
constexpr const char* kDeviceKeyPairKey = "identity.device_key";
// The plain id a guest device kept before devices proved key pairs.
constexpr const char* kPlainGuestIdKey = "identity.device_id";

// Signs in with the password when there is one, else with this device's kept credential,
// and keeps the new credential the provider hands out.
IssuedIdentity authenticate(IdentityProvider& provider, Preferences& prefs, const Credentials& who,
                            std::string_view kind, const char* name_key, const char* device_key) {
  // The kept credential belongs to the remembered name alone: with ana remembered, ben without a
  // password presents an empty credential, which the provider refuses.
  IssuedIdentity issued =
      !who.password.empty()
          ? provider.sign_in(who.name, who.password, kind)
          : provider.sign_in_device(who.name, prefs.get_string(name_key) == who.name ? prefs.get_string(device_key) : "",
                                    kind);
  if (!issued.token.empty()) {
    prefs.set_string(name_key, who.name);
    // A device sign-in returns a token but no new credential, so the kept one must not be
    // overwritten with an empty string.
    if (!issued.device_credential.empty()) prefs.set_string(device_key, issued.device_credential);
  }
  return issued;
}

}  // namespace

AccountSignIn::AccountSignIn(Preferences& prefs, IdentityProvider& provider, Credentials setting,
                             MainThreadQueue* queue)
    : prefs_(prefs), provider_(provider), queue_(queue), setting_(std::move(setting)) {}

void AccountSignIn::run_completion(std::function<void()> completion) {
  // expect comes before the thread starts, so the queue hears of the completion before fulfil can
  // run.
  if (queue_) queue_->expect();
  std::lock_guard lock(mutex_);
  completions_.emplace_back([this, completion = std::move(completion)] {
    completion();
    if (queue_) queue_->fulfil();
  });
}

AccountSignIn::~AccountSignIn() {
  // The threads use queue_ through this, so they must end before the members are destroyed.
  std::lock_guard lock(mutex_);
  for (auto& t : completions_)
    if (t.joinable()) t.join();
}

void AccountSignIn::finish(SignInResult r, std::function<void(const SignInResult&)> done) {
  run_completion([r = std::move(r), done = std::move(done)] {
    if (done) done(r);
  });
}

void AccountSignIn::complete(const Credentials& who, std::function<void(const SignInResult&)> done) {
  SignInResult r;
  if (who.name.empty()) {
    r.cancelled = true;
    r.error = "sign-in cancelled";
    return finish(std::move(r), std::move(done));
  }
  const IssuedIdentity issued = authenticate(provider_, prefs_, who, wire::kProviderAccount, kAccountKey,
                                             kAccountDeviceKey);
  if (issued.token.empty()) {
    r.faulted = true;
    r.error = issued.error;
  } else {
    r.account = who.name;
    r.id_token = issued.token;
    // Set before the completion thread starts, so done already sees signed_in() as true.
    signed_in_ = true;
  }
  finish(std::move(r), std::move(done));
}

void AccountSignIn::sign_in(std::function<void(const SignInResult&)> done) {
  if (!setting_.name.empty() && !setting_.password.empty()) return complete(setting_, std::move(done));
  if (!ask_account) return complete({}, std::move(done));
  // The prompt may answer later: this object must still exist then, and the answer may be given
  // only once, as done is moved out.
  ask_account([this, done = std::move(done)](const Credentials& who) mutable { complete(who, std::move(done)); });
}

void AccountSignIn::sign_in_silently(std::function<void(const SignInResult&)> done) {
  Credentials who = setting_;
  // A setting with a name but no password still works here if this device keeps a valid credential
  // for that name.
  if (who.name.empty()) who.name = prefs_.get_string(kAccountKey);
  if (who.name.empty()) {
    SignInResult r;
    r.faulted = true;
    r.error = "no signed-in account on this device";
    return finish(std::move(r), std::move(done));
  }
  complete(who, std::move(done));
}

void AccountSignIn::sign_out() {
  signed_in_ = false;
  prefs_.delete_key(kAccountKey);
  prefs_.delete_key(kAccountDeviceKey);
}

SocialLogin::SocialLogin(Preferences& prefs, IdentityProvider& provider, Credentials setting)
    : prefs_(prefs), provider_(provider), setting_(std::move(setting)) {}

bool SocialLogin::is_logged_in() const { return prefs_.has_key(kSocialKey); }

void SocialLogin::finish(const Credentials& who, const std::function<void(const SocialLoginResult&)>& done) {
  SocialLoginResult r;
  if (who.name.empty()) {
    r.cancelled = true;
  } else {
    const IssuedIdentity issued =
        authenticate(provider_, prefs_, who, wire::kProviderSocial, kSocialKey, kSocialDeviceKey);
    r.error = issued.error;
    r.access_token = issued.token;
    if (!issued.token.empty()) {
      nlohmann::ordered_json raw;
      raw["access_token"] = r.access_token;
      raw["user_id"] = who.name;
      raw["granted_permissions"] = last_permissions;
      // The ordered object keeps access_token first; invalid UTF-8 in the name or permissions is
      // replaced instead of making dump throw.
      r.raw_result = raw.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
  }
  if (done) done(r);
}

void SocialLogin::log_in_with_read_permissions(const std::vector<std::string>& permissions,
                                               std::function<void(const SocialLoginResult&)> done) {
  // Stored before asking, because finish reads the list when the answer arrives.
  last_permissions = permissions;
  if (!setting_.name.empty() && !setting_.password.empty()) return finish(setting_, done);
  if (!ask_account) return finish({}, done);
  ask_account([this, done = std::move(done)](const Credentials& who) { finish(who, done); });
}

void SocialLogin::get_login_status(std::function<void(const SocialStatusResult&)> done) {
  SocialStatusResult r;
  // The setting's password counts only for the remembered name; otherwise the kept device
  // credential is used.
  Credentials who{prefs_.get_string(kSocialKey), setting_.name == prefs_.get_string(kSocialKey) ? setting_.password : ""};
  if (who.name.empty()) {
    r.failed = true;
    r.error = "not logged in";
  } else {
    const IssuedIdentity issued =
        authenticate(provider_, prefs_, who, wire::kProviderSocial, kSocialKey, kSocialDeviceKey);
    r.access_token = issued.token;
    r.failed = issued.token.empty();
    r.error = issued.error;
  }
  if (done) done(r);
}

void SocialLogin::log_out() {
  prefs_.delete_key(kSocialKey);
  prefs_.delete_key(kSocialDeviceKey);
}

std::string guest_credential(Preferences& prefs, IdentityProvider& provider, const std::string& override_id) {
  if (!override_id.empty()) return override_id;
  std::string key = prefs.get_string(kDeviceKeyPairKey);
  // A usable key pair wins over a plain id; a key that yields no public key leads on to the plain
  // id and then to a new pair.
  if (wire::public_key_of(key).empty()) {
    // A guest from before key pairs keeps its account where plain ids are accepted.
    if (std::string id = prefs.get_string(kPlainGuestIdKey); !id.empty()) return id;
    auto pair = wire::generate_key_pair();
    if (!pair) return {};
    key = pair->private_key;
    // Kept before the provider is asked, so a refused first try repeats with the same key and thus
    // as the same guest.
    prefs.set_string(kDeviceKeyPairKey, key);
  }
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const std::string signature = wire::detail::ed25519_sign(key, IdentityProvider::guest_challenge(now));
  return provider.sign_in_guest(wire::public_key_of(key), signature).token;
}

void forget_plain_guest_id(Preferences& prefs) { prefs.delete_key(kPlainGuestIdKey); }

bool is_plain_guest_id(const Preferences& prefs, const std::string& credential) {
  // The empty check keeps a missing id from matching an empty credential.
  return !credential.empty() && prefs.get_string(kPlainGuestIdKey) == credential;
}

}  // namespace engine::services
