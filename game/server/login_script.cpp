/*
 * Takes a player from the login screen's signals to a logged-in answer from the game server. The
 * end of the launch wait and the accepted privacy policy both lead to f_ChooseLogin, which resumes
 * the stored login kind, while a tap on the login tab starts one kind directly. Each way obtains a
 * token or guest credential, posts it as a one-field form and, on success, stores the kind and
 * passes the answer to API_Manager. m_SigningIn is the shared gate: f_BeginSignIn takes it,
 * failures and sign-out release it. Account sign-in results cross to the main queue before they
 * touch the screen.
 */
#include "game/server/login_script.h"

#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/services/identity_provider.h"
#include "game/core/screen.h"
#include "game/server/api_manager.h"
#include "game/server/login_screen.h"
#include "game/world.h"

#include <unistd.h>

#include <filesystem>

namespace game {

LoginScript* LoginScript::m_Instance = nullptr;

namespace {
// The answer without its bearer token: the information text is shown on screen.
std::string redact_token(const std::string& body) {
  UserResponse_Base r;
  if (read_record(body, r) != RecordRead::Record) return body;
  // An empty token stays empty, so the text still shows whether the server sent one. Writing the
  // record back also drops keys that UserResponse_Base does not list.
  r.token = r.token.empty() ? "" : "(hidden)";
  return write_record(r);
}

// The provider of the data folder; for sessions without a folder (or whose folder's provider
// cannot be opened) one for the whole process, in a folder of its own.
std::shared_ptr<engine::services::IdentityProvider> open_identity_provider(const std::filesystem::path& data) {
  if (!data.empty()) {
    auto p = engine::services::IdentityProvider::open(data / "identity");
    if (p) return std::move(*p);
    engine::log::error(p.error());
  }
  // The initialiser of a function-local static runs once, so later calls share this provider. The
  // process id in the name keeps two running processes apart, and remove_all clears what an
  // earlier process with the same id may have left behind.
  static const std::shared_ptr<engine::services::IdentityProvider> process_wide = [] {
    auto dir = std::filesystem::temp_directory_path() / ("pantry-identity-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    auto p = engine::services::IdentityProvider::open(dir);
    return std::shared_ptr<engine::services::IdentityProvider>(p ? std::move(*p) : nullptr);
  }();
  return process_wide;
}

// The paths appended to the base start with "/", so a base ending in "/" would give a double
// slash. Only one slash is removed: "a/" becomes "a", "a//" becomes "a/".
std::string without_trailing_slash(std::string url) {
  if (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}
}  // namespace

LoginScript::LoginScript(World& world, API_Manager& p_Api, LoginScreen& p_Register, Screen& p_UI)
    : googleWebClientId(world.settings().google_web_client_id),
      basePath(without_trailing_slash(world.settings().api_base_url)),
      world_(world),
      api_(p_Api),
      reg_(p_Register),
      ui_(p_UI) {
  m_Instance = this;
  auto& prefs = world.engine().prefs();
  const auto& s = world.settings();
  // An identity given in the settings wins over the data folder. This must be set before m_SignIn
  // and m_Social, which are built on *m_Identity; it is also declared before them, so it is
  // destroyed after them.
  m_Identity = s.identity ? s.identity : open_identity_provider(world.engine().data_dir());
  const engine::services::Credentials setting{s.account, s.password};
  m_SignIn = std::make_unique<engine::services::AccountSignIn>(prefs, *m_Identity, setting,
                                                                &world_.engine().loop().main_queue());
  m_Social = std::make_unique<engine::services::SocialLogin>(prefs, *m_Identity, setting);
  auto ask = [this](std::function<void(const engine::services::Credentials&)> answer) {
    reg_.f_AskAccount(std::move(answer));
  };
  m_SignIn->ask_account = ask;
  m_Social->ask_account = ask;
  infoText = reg_.m_InfoText;
  m_OnLaunch = reg_.launch_wait_ended.connect([this] { f_CheckDataLogin(); });
  m_OnPrivacy = reg_.privacy_accepted.connect([this] { f_AcceptPrivacyPolicy(); });
  m_OnLogin = reg_.login_chosen.connect([this](LoginScreen::LoginKind kind) {
    switch (kind) {
      case LoginScreen::LoginKind::Google: SignInWithGoogle(); break;
      case LoginScreen::LoginKind::Facebook: SignInWithFacebook(); break;
      case LoginScreen::LoginKind::Guest: f_LoginWithGuest(); break;
    }
  });
  auth = &m_Auth;
  auth->check_dependencies([this](bool ok, const std::string& why) {
    if (!ok) AddToInformation("Could not resolve all dependencies: " + why);
  });
  if (!m_Social->is_initialized()) m_Social->init();
  else m_Social->activate_app();
  // Google_SignIn and OnSignInSilently copy this into m_SignIn before each call, so a change to
  // the public field takes effect at the next sign-in.
  configuration = {googleWebClientId, true, true, false};
}

LoginScript::~LoginScript() {
  *m_Alive = false;
  // Done here rather than left to member destruction: m_Alive is declared after m_SignIn and would
  // be destroyed first, while a completion still running in OnAuthenticationFinished reads it.
  m_SignIn.reset();  // joins sign-in completions still running
  // A newer LoginScript may have taken over m_Instance; its pointer must survive the end of this
  // one.
  if (m_Instance == this) m_Instance = nullptr;
}

std::string LoginScript::f_GuestCredential() {
  return engine::services::guest_credential(world_.engine().prefs(), *m_Identity, world_.settings().device_id);
}

void LoginScript::f_ShowTabLogin() {
  m_SigningIn = false;
  reg_.f_ShowTabLogin();
}

// Success does not clear the flag, so a finished login also blocks another one. Google_SignIn,
// Facebook_SignIn and OnSignInSilently do not check it themselves; their callers have to pass this
// gate first.
bool LoginScript::f_BeginSignIn() {
  if (m_SigningIn) {
    engine::log::info("a sign-in is already under way; this one is not started");
    return false;
  }
  m_SigningIn = true;
  return true;
}

void LoginScript::f_ChooseLogin() {
  auto& prefs = world_.engine().prefs();
  // Without a stored kind no sign-in starts, so this returns before the gate is taken; otherwise
  // the player's later tap on the login tab would be refused.
  if (!prefs.has_key(kLoginData)) {
    reg_.f_Register();
    return;
  }
  if (!f_BeginSignIn()) return;
  const std::string kind = prefs.get_string(kLoginData);
  if (kind == "guest") {
    PostToServerGuest(f_GuestCredential());
  } else if (kind == "facebook") {
    // A social session that is still logged in only needs its status, which carries the access
    // token; without one the player goes through the full login. Stored values other than "guest"
    // and "facebook", such as "google", fall to the silent account sign-in below.
    if (m_Social->is_logged_in()) m_Social->get_login_status([this](const auto& r) { LoginStatusCallback(r); });
    else Facebook_SignIn();
  } else {
    OnSignInSilently();
  }
}

void LoginScript::f_CheckDataLogin() { f_ChooseLogin(); }

void LoginScript::f_AcceptPrivacyPolicy() {
  if (!reg_.m_AcceptPrivacyPolicy->is_on) return;
  f_ChooseLogin();
  reg_.m_Register->set_active(false);
}

void LoginScript::SignInWithGoogle() {
  if (!f_BeginSignIn()) return;
  Google_SignIn();
  reg_.m_TabLogin->set_active(false);
  reg_.f_Loading();
}

void LoginScript::SignInWithFacebook() {
  if (!f_BeginSignIn()) return;
  Facebook_SignIn();
  reg_.m_TabLogin->set_active(false);
  reg_.f_Loading();
}

// Leaves the login tab and the loading screen as they are, unlike the other two choices; the gate
// alone stops a second tap from posting again.
void LoginScript::f_LoginWithGuest() {
  if (f_BeginSignIn()) PostToServerGuest(f_GuestCredential());
}

void LoginScript::Google_SignIn() {
  m_SignIn->configuration = configuration;
  m_SignIn->sign_in([this](const auto& r) { OnAuthenticationFinished(r); });
}

void LoginScript::OnSignInSilently() {
  m_SignIn->configuration = configuration;
  AddToInformation("Calling SignIn Silently");
  m_SignIn->sign_in_silently([this](const auto& r) { OnAuthenticationFinished(r); });
}

// Runs on the sign-in service's thread: only hands the outcome to the main thread.
void LoginScript::OnAuthenticationFinished(const engine::services::SignInResult& task) {
  // The posted task may run after this object is gone. The weak pointer expires together with
  // m_Alive, so `this` is not touched then. The result is captured by copy because the reference
  // belongs to the service's call.
  std::weak_ptr<bool> alive = m_Alive;
  world_.engine().loop().main_queue().post([this, alive, task] {
    if (alive.expired()) return;
    if (task.faulted || task.cancelled) {
      AddToInformation(task.error);
      f_ShowTabLogin();
      return;
    }
    PostToServer(task.id_token, "google", "google_token", "/api/users/login");
  });
}

void LoginScript::Facebook_SignIn() {
  m_Social->log_in_with_read_permissions({"public_profile", "email"}, [this](const auto& r) { FBAuthCallBack(r); });
}

void LoginScript::FBAuthCallBack(const engine::services::SocialLoginResult& result) {
  // Asks m_Social for the login state instead of reading the result, so any outcome that leaves
  // the player logged out returns to the login tab and frees the gate.
  if (!m_Social->is_logged_in()) {
    f_ShowTabLogin();
    return;
  }
  const std::string token = social_access_token(result.raw_result);
  if (token.empty()) {  // a raw result of another shape: choose again
    f_ShowTabLogin();
    return;
  }
  PostToServer(token, "facebook", "fb_token", "/api/users/loginfb");
}

void LoginScript::LoginStatusCallback(const engine::services::SocialStatusResult& result) {
  if (result.error.empty() && !result.failed) PostToServer(result.access_token, "facebook", "fb_token", "/api/users/loginfb");
  else f_ShowTabLogin();
}

// The kind is stored only once the server has answered, so a failed attempt does not change what
// the next launch resumes. A failure frees the gate and shows the bad-connection panel if there is
// one, but does not bring back the login tab, as the guest request does.
RestTask LoginScript::PostToServer(const std::string& token, const std::string& login_Type,
                                   const std::string& formToken, const std::string& url) {
  Form f;
  f.AddField(formToken, token);
  return RestAPi_Manager::f_SendPostReqWithForm(
      f,
      [this](const std::string& e) {
        engine::log::info(e);
        m_SigningIn = false;
        if (ui_.m_BadConnection) ui_.m_BadConnection->set_active(true);
      },
      basePath + url, "", [this, login_Type](const std::string& body) {
        world_.engine().prefs().set_string(kLoginData, login_Type);
        api_.f_UpdateUserData(body);
      });
}

RestTask LoginScript::PostToServerGuest(const std::string& p_UserID) {
  Form f;
  f.AddField("guestid", p_UserID);
  return RestAPi_Manager::f_SendPostReqWithForm(
      f,
      [this, p_UserID](const std::string& e) {
        engine::log::info(e);
        // A server that takes no plain ids refuses the one kept from before key pairs: the
        // next guest login proves the device's key pair instead.
        auto& prefs = world_.engine().prefs();
        // The spaces make 401 match only as a word of its own, not inside a number such as 14012.
        // The second test keeps the stored plain id unless it is the one that was refused.
        if (e.find(" 401 ") != std::string::npos && engine::services::is_plain_guest_id(prefs, p_UserID))
          engine::services::forget_plain_guest_id(prefs);
        f_ShowTabLogin();
      },
      basePath + "/api/users/guest", "", [this](const std::string& body) {
        world_.engine().prefs().set_string(kLoginData, "guest");
        AddToInformation(redact_token(body));
        api_.f_UpdateUserData(body);
      });
}

void LoginScript::AddToInformation(const std::string& str) {
  if (infoText) infoText->text += "\n" + str;
}

// Frees the gate so that another login can start; calling Google_SignOut directly leaves it as it
// is.
void LoginScript::SignOutWithGoogle() {
  m_SigningIn = false;
  Google_SignOut();
}
void LoginScript::Google_SignOut() { m_SignIn->sign_out(); }
void LoginScript::SignOutUniversal() {
  m_SigningIn = false;
  auth->sign_out();
  AddToInformation("Signed out");
}

// For {"access_token":"abc","id":"1"} the text before the first comma is {"access_token":"abc" and
// its pieces are {, access_token, :, abc and an empty last one, so the fourth, abc, is returned.
// The position decides, not the key name: the token must be the first entry. Without a comma the
// whole text is cut.
std::string social_access_token(const std::string& raw) {
  const std::string first = raw.substr(0, raw.find(','));
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t q = first.find('"', start);
    pieces.push_back(first.substr(start, q == std::string::npos ? std::string::npos : q - start));
    if (q == std::string::npos) break;
    start = q + 1;
  }
  return pieces.size() >= 4 ? pieces[3] : std::string();
}

}  // namespace game
