#pragma once
// Local stand-ins of the platform's identity services: the account sign-in, the social
// login, the authentication service and the device identifier. The sign-in and social
// stand-ins get their identity tokens from the identity provider (identity_provider.h), which
// checks the account name and password first; the game server verifies the tokens with the
// provider's public key, so the same name is the same account on any device.
//
// The account name and password are the run's settings (--account, $PANTRY_PASSWORD); without
// them the stand-in asks through `ask_account` (the game shows a prompt). After a sign-in the
// device keeps the account name and the provider's device credential in the preference
// store, as a platform keeps its device signed in, so later runs sign in silently.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Preferences;
class MainThreadQueue;
}

namespace engine::services {

class IdentityProvider;

struct Credentials {
  std::string name;  // empty when the player cancelled
  std::string password;
};

// Asks the player for an account name and password.
using AskAccount = std::function<void(std::function<void(const Credentials&)> answer)>;

struct SignInConfiguration {
  std::string web_client_id;
  bool request_email = false;
  bool request_id_token = false;
  bool use_game_signin = false;
};

struct SignInResult {
  bool faulted = false;
  bool cancelled = false;
  std::string id_token;
  std::string account;
  std::string error;
};

// The account sign-in service. Its completion runs on a background thread, as the
// platform's does; callers hand it to the main thread themselves.
class AccountSignIn {
 public:
  // Completions run on their own thread; `queue` (may be null) is told to expect what they post.
  AccountSignIn(Preferences& prefs, IdentityProvider& provider, Credentials setting,
                MainThreadQueue* queue = nullptr);
  ~AccountSignIn();  // waits for completions still running

  SignInConfiguration configuration;
  AskAccount ask_account;

  // Interactive: the setting's account and password, else asks.
  void sign_in(std::function<void(const SignInResult&)> done);
  // No interaction: the setting's account and password, else this device's remembered
  // sign-in; faulted without either.
  void sign_in_silently(std::function<void(const SignInResult&)> done);
  void sign_out();
  bool signed_in() const { return signed_in_; }

 private:
  void complete(const Credentials& who, std::function<void(const SignInResult&)> done);
  void finish(SignInResult r, std::function<void(const SignInResult&)> done);
  void run_completion(std::function<void()> completion);
  Preferences& prefs_;
  IdentityProvider& provider_;
  MainThreadQueue* queue_;
  Credentials setting_;
  bool signed_in_ = false;
  std::mutex mutex_;
  std::vector<std::thread> completions_;
};

struct SocialLoginResult {
  bool cancelled = false;
  std::string error;
  // The raw JSON text of the login result; its first key is the access token.
  std::string raw_result;
  std::string access_token;
};

struct SocialStatusResult {
  bool failed = false;
  std::string error;
  std::string access_token;
};

// The social-network login. Callbacks run at once on the calling (main) thread.
class SocialLogin {
 public:
  SocialLogin(Preferences& prefs, IdentityProvider& provider, Credentials setting);

  AskAccount ask_account;
  bool is_initialized() const { return initialized_; }
  void init() { initialized_ = true; }
  void activate_app() { activations_++; }
  int activations() const { return activations_; }
  // A user is logged in to the social network on this device.
  bool is_logged_in() const;
  void log_in_with_read_permissions(const std::vector<std::string>& permissions,
                                    std::function<void(const SocialLoginResult&)> done);
  // The status of the remembered login, with a fresh access token.
  void get_login_status(std::function<void(const SocialStatusResult&)> done);
  void log_out();
  std::vector<std::string> last_permissions;

 private:
  void finish(const Credentials& who, const std::function<void(const SocialLoginResult&)>& done);
  Preferences& prefs_;
  IdentityProvider& provider_;
  Credentials setting_;
  bool initialized_ = false;
  int activations_ = 0;
};

// The authentication service (one per session) and its dependency check.
class AuthService {
 public:
  // Reports whether the service's dependencies are available (always, here).
  void check_dependencies(std::function<void(bool available, const std::string& why)> done) { done(true, {}); }
  void sign_out() { signed_out_ = true; }
  bool signed_out() const { return signed_out_; }

 private:
  bool signed_out_ = false;
};

// What a guest login presents as its guestid: `override_id` when given (a plain device
// identifier, as scripted runs and tests name their device); else an identity token of the
// provider, for which the device proves its own key pair (made once, kept in the preference
// store). Empty when the provider refused.
// A device that kept a plain guest id from before key pairs presents that id instead, so that
// the guest keeps its account on a server that accepts plain ids; where the server refuses it,
// the device forgets it (forget_plain_guest_id) and proves a key pair from then on.
std::string guest_credential(Preferences& prefs, IdentityProvider& provider, const std::string& override_id);
void forget_plain_guest_id(Preferences& prefs);
// Whether `credential` is the plain guest id this device kept.
bool is_plain_guest_id(const Preferences& prefs, const std::string& credential);

}  // namespace engine::services
