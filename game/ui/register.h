#pragma once
// Register: the first screen of a run. Launch spinner, language choice, privacy policy,
// the login tab, the user-name tab, and the move into the game once the server accepted
// the login and the API client finished its start-up. Its widgets live under the
// top-level widget "Register".
#include <functional>
#include <string>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/loop/signal.h"
#include "engine/services/identity.h"
#include "engine/ui/widget.h"
#include "game/server/login_screen.h"

namespace game {

class World;
class API_Manager;
class Game_Manager;
class Player_Data;
class Quest_Manager;
class UI_Manager;

class Register : public LoginScreen {
 public:
  static Register* m_Instance;
  static constexpr float kLaunchWait = 5.0f;
  static constexpr float kMoveWait = 3.0f;
  static constexpr size_t kMinNameLength = 6;

  Register(World& world, Game_Manager& p_Game, Player_Data& p_Player, Quest_Manager& p_Quests, UI_Manager& p_UI,
           API_Manager& p_Api);
  ~Register();
  Register(const Register&) = delete;
  Register& operator=(const Register&) = delete;

  // --- widgets and state
  engine::Panel* m_Lang = nullptr;
  engine::Panel* m_LoadingLogin = nullptr;
  engine::Panel* m_TabUserName = nullptr;
  engine::Widget* m_RectLocal = nullptr;
  engine::Image* m_ImageLoadingLogin = nullptr;
  engine::InputField* m_InputName = nullptr;
  engine::Panel* m_NameTooShort = nullptr;
  engine::Text* m_NameTooShortText = nullptr;
  engine::Button* m_BtnNameOk = nullptr;  // not usable while the chosen name is with the server
  int m_Accept = 0;
  bool m_IsJump = false;
  bool m_Moving = false;  // the move of the current jump has started
  int m_IndexJump = 0;
  float t_Load = 0;
  std::string m_NameInput;
  engine::Button* m_Priv = nullptr;
  std::string m_LPriv;
  engine::Text* m_TextVersi = nullptr;
  // The account prompt of the sign-in stand-ins (the diagnostic text is LoginScreen::m_InfoText).
  engine::Panel* m_AccountPrompt = nullptr;
  engine::InputField* m_AccountName = nullptr;
  engine::InputField* m_AccountPassword = nullptr;
  engine::Widget* m_Root = nullptr;
  float m_Rotation = 0;  // the spinner's angle about the screen axis, degrees

  // --- operations
  void f_Register() override;
  void f_TabLogin();
  void f_YesLang();
  void f_Priv();
  void f_GoTo(const std::string& m_Url);
  void f_SetUserName();
  void f_SetName();
  void f_LoginSuccsess();
  void f_Loading() override;
  void f_Jump(int p_Index);

  // Shows the login tab (the login's failure paths), the user-name tab (start-up with
  // no name), the name notice for a server refusal code.
  void f_ShowTabLogin() override;
  void f_ShowUserName();
  void f_ShowNameNotice(int p_ErrorCode);
  // The API client's start-up answered: the user-name tab for an account without a name,
  // else the move into the game.
  void f_StartUpReceived(const std::string& p_Username);
  // The save-online button's confirmation: the loading overlay for a while.
  bool f_ShowLoadingFor(float p_Seconds);  // false when there is no overlay
  // The account prompt for the sign-in stand-ins; `answer` gets "" on cancel.
  void f_AskAccount(std::function<void(const engine::services::Credentials&)> answer) override;
  bool f_Launching() const { return m_LoadingLogin && m_LoadingLogin->active(); }

 private:
  void f_Build();
  void f_BuildLanguage(engine::Widget& root);
  void f_BuildPrivacy(engine::Widget& root);
  void f_BuildLoginChoices(engine::Widget& root);
  void f_BuildNameTab(engine::Widget& root);
  void f_BuildAccountPrompt(engine::Widget& root);
  void f_Update(float dt);
  engine::Routine f_Launch();
  engine::Routine f_MoveWait();
  World& world_;
  Game_Manager& game_;
  Player_Data& player_;
  Quest_Manager& quests_;
  UI_Manager& ui_;
  API_Manager& api_;
  bool IsLoad = false;
  std::function<void(const engine::services::Credentials&)> m_AccountAnswer;
  engine::RoutineGroup m_Routines;
  engine::Connection m_UpdateConn;
};

// The console verb `login KIND` (guest, google, facebook).
void register_login_console(World& world, Register& p_Register, const API_Manager& p_Api);

}  // namespace game
