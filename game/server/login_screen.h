#pragma once
// What the login script asks of the first screen of a run, and what that screen tells it:
// the privacy tick, the login tab, the loading spinner, the account prompt of the sign-in
// stand-ins and the diagnostic text.
#include <functional>

#include "engine/loop/signal.h"
#include "engine/services/identity.h"

namespace engine {
class Panel;
class Text;
class Toggle;
}  // namespace engine

namespace game {

class LoginScreen {
 public:
  enum class LoginKind { Google, Facebook, Guest };

  engine::Toggle* m_AcceptPrivacyPolicy = nullptr;
  engine::Panel* m_Register = nullptr;
  engine::Panel* m_TabLogin = nullptr;
  engine::Text* m_InfoText = nullptr;

  // Shows the login tab once the privacy policy is accepted (no login kind is stored yet).
  virtual void f_Register() = 0;
  // The loading screen, then the move the login answer chose.
  virtual void f_Loading() = 0;
  // Shows the login tab (the login's failure paths).
  virtual void f_ShowTabLogin() = 0;
  // The account prompt for the sign-in stand-ins; `answer` gets "" on cancel.
  virtual void f_AskAccount(std::function<void(const engine::services::Credentials&)> answer) = 0;

  // The launch spinner's wait is over (the sign-in checks what it holds); the player
  // accepted the privacy policy; chose a way to log in on the login tab.
  engine::Signal<> launch_wait_ended;
  engine::Signal<> privacy_accepted;
  engine::Signal<LoginKind> login_chosen;

 protected:
  ~LoginScreen() = default;
};

}  // namespace game
