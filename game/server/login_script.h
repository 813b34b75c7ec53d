#pragma once
// LoginScript: signs the player in to the game server with the account sign-in, the
// social login or as a guest, remembers the kind in the preference "loginData", and hands
// the server's answer to API_Manager.f_UpdateUserData.
#include <memory>
#include <string>

#include "engine/loop/connection.h"
#include "engine/services/identity.h"
#include "game/server/rest_api_manager.h"

namespace engine {
class Text;
}

namespace game {

class API_Manager;
class LoginScreen;
class Screen;
class World;

class LoginScript {
 public:
  static LoginScript* m_Instance;
  static constexpr const char* kLoginData = "loginData";

  // The login screen it drives and the server connection its answers go to.
  LoginScript(World& world, API_Manager& p_Api, LoginScreen& p_Register, Screen& p_UI);
  ~LoginScript();
  LoginScript(const LoginScript&) = delete;
  LoginScript& operator=(const LoginScript&) = delete;

  engine::Text* infoText = nullptr;
  std::string googleWebClientId;
  engine::services::SignInConfiguration configuration;
  engine::services::AuthService* auth = nullptr;
  // The login base: the API base URL without its trailing "/".
  std::string basePath;

  void f_CheckDataLogin();
  void f_AcceptPrivacyPolicy();
  void SignInWithGoogle();
  void SignInWithFacebook();
  void f_LoginWithGuest();
  void Google_SignIn();
  void OnSignInSilently();
  void OnAuthenticationFinished(const engine::services::SignInResult& task);
  void Facebook_SignIn();
  void FBAuthCallBack(const engine::services::SocialLoginResult& result);
  void LoginStatusCallback(const engine::services::SocialStatusResult& result);
  RestTask PostToServer(const std::string& token, const std::string& login_Type, const std::string& formToken,
                        const std::string& url);
  RestTask PostToServerGuest(const std::string& p_UserID);
  void AddToInformation(const std::string& str);
  void SignOutWithGoogle();
  void Google_SignOut();
  void SignOutUniversal();

  // A sign-in under way or done: further sign-in requests (a second tap, the login tab while
  // the returning player's own sign-in runs) are ignored until one fails or the player signs out.
  bool f_SigningIn() const { return m_SigningIn; }

  // What the guest login presents: the --device-id setting, else the device's signed identity.
  std::string f_GuestCredential();
  engine::services::AccountSignIn& f_SignIn() { return *m_SignIn; }
  engine::services::SocialLogin& f_Social() { return *m_Social; }
  engine::services::IdentityProvider& f_Identity() { return *m_Identity; }

 private:
  void f_ChooseLogin();
  void f_ShowTabLogin();
  // Starts a sign-in unless one is under way (false then).
  bool f_BeginSignIn();
  World& world_;
  API_Manager& api_;
  LoginScreen& reg_;
  engine::Connection m_OnLaunch, m_OnPrivacy, m_OnLogin;  // the register screen's choices
  Screen& ui_;
  engine::services::AuthService m_Auth;
  std::shared_ptr<engine::services::IdentityProvider> m_Identity;
  std::unique_ptr<engine::services::AccountSignIn> m_SignIn;
  std::unique_ptr<engine::services::SocialLogin> m_Social;
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
  bool m_SigningIn = false;
};

// The access token of a social-login raw result: the text up to the first ",", cut at
// every double quote, fourth piece. Empty when the text has fewer pieces.
std::string social_access_token(const std::string& raw);

}  // namespace game
