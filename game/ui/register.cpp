/*
 * Runs the first screen from the launch spinner to the move into the game. The constructor builds
 * the panels hidden or shown as the launch needs them, and f_Launch picks the first panel once its
 * wait ends. Button presses leave either through signals or through calls to the API client, and
 * the answers come back through methods such as f_StartUpReceived and f_SetName. Those end in
 * f_LoginSuccsess, which sets the destination and m_IsJump; the per-frame update sees the flag and
 * starts f_Loading, whose wait ends in f_Jump.
 */
#include "game/ui/register.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/text/utf8.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/progression/quest_manager.h"
#include "game/server/api_manager.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"

namespace game {

Register* Register::m_Instance = nullptr;

namespace {

constexpr const char* kAccKey = "acc";

template <class T>
T& child(engine::Widget& parent, const std::string& name) {
  return parent.add<T>(name);
}

using engine::add_button;

// The name of locale `index` as the locale list spells it ("Español").
std::string locale_name(const engine::Strings& strings, size_t index, const char* fallback) {
  return index < strings.locales().size() ? strings.locales()[index].name : fallback;
}

void play_click(World& world) { world.engine().audio().play("click4"); }

}  // namespace

Register::Register(World& world, Game_Manager& p_Game, Player_Data& p_Player, Quest_Manager& p_Quests,
                   UI_Manager& p_UI, API_Manager& p_Api)
    : world_(world), game_(p_Game), player_(p_Player), quests_(p_Quests), ui_(p_UI), api_(p_Api), m_Routines(world.engine().loop()) {
  m_Instance = this;
  m_LPriv = world.settings().privacy_url;
  f_Build();
  // Launch: read "acc", show the spinner and the version, then the 5-second wait.
  m_Accept = world.engine().prefs().get_int(kAccKey, 0);
  // f_Build leaves the spinner panel hidden, so it is shown here; f_Launching reads this same
  // panel to tell whether the launch is still going on.
  m_LoadingLogin->set_active(true);
  m_TextVersi->text = "V" + world.settings().app_version;
  m_Routines.start(f_Launch());
  m_UpdateConn = world.engine().loop().on_update([this](float dt) { f_Update(dt); });
}

Register::~Register() {
  // The update and the routines use the widgets, so both are ended before the widget tree is
  // destroyed.
  m_UpdateConn = {};
  m_Routines.stop_all();
  if (m_Root) m_Root->destroy();
  // The pointer is cleared only if it still names this object, since a later Register may have
  // taken it over.
  if (m_Instance == this) m_Instance = nullptr;
}

void Register::f_Build() {
  auto& root = world_.engine().stage().add<engine::Panel>("Register");
  m_Root = &root;
  m_LoadingLogin = &child<engine::Panel>(root, "Loading");
  m_ImageLoadingLogin = &child<engine::Image>(*m_LoadingLogin, "Spinner");
  m_ImageLoadingLogin->sprite = "loading";
  f_BuildLanguage(root);
  f_BuildPrivacy(root);
  f_BuildLoginChoices(root);
  f_BuildNameTab(root);
  f_BuildAccountPrompt(root);
  world_.engine().strings().add_button(root, "Login", "Register", "Login", [this] { f_TabLogin(); });
  // Sign-in diagnostics (server answers, service messages): kept for the log, never shown.
  m_InfoText = &child<engine::Text>(root, "Info");
  m_InfoText->set_active(false);
  m_TextVersi = &child<engine::Text>(root, "Version");
  m_LoadingLogin->set_active(false);
}

void Register::f_BuildLanguage(engine::Widget& root) {
  const engine::Strings& strings = world_.engine().strings();
  m_Lang = &child<engine::Panel>(root, "Lang");
  add_button(*m_Lang, "English", locale_name(strings, 0, "English"), [this] { game_.f_SetLanguage(0); });
  add_button(*m_Lang, "Spanish", locale_name(strings, 1, "Español"), [this] { game_.f_SetLanguage(1); });
  m_RectLocal = &child<engine::Widget>(*m_Lang, "Marker");
  strings.add_button(*m_Lang, "OK", "Register", "OK", [this] { f_YesLang(); });
  m_Lang->set_active(false);
}

void Register::f_BuildPrivacy(engine::Widget& root) {
  const engine::Strings& strings = world_.engine().strings();
  m_Register = &child<engine::Panel>(root, "Panel");
  m_AcceptPrivacyPolicy = &child<engine::Toggle>(*m_Register, "Privacy");
  strings.bind(m_AcceptPrivacyPolicy->add<engine::Text>("Label"), "Register", "AcceptPrivacy");
  m_Priv = &strings.add_button(*m_Register, "PrivacyPolicy", "Register", "PrivacyPolicy", [this] { f_Priv(); });
  // Accept does not look at the toggle itself; f_Register makes that test before it opens the
  // login tab.
  strings.add_button(*m_Register, "Accept", "Register", "Accept", [this] {
    play_click(world_);
    privacy_accepted.emit();
  });
}

void Register::f_BuildLoginChoices(engine::Widget& root) {
  const engine::Strings& strings = world_.engine().strings();
  m_TabLogin = &child<engine::Panel>(root, "TabLogin");
  // Each name is used twice, as the button's widget name and as its text key. The console's login
  // verb finds the buttons by these same names, so a rename must be made in both places.
  for (auto [name, kind] : {std::pair{"Google", LoginKind::Google}, std::pair{"Facebook", LoginKind::Facebook},
                            std::pair{"Guest", LoginKind::Guest}})
    strings.add_button(*m_TabLogin, name, "Register", name, [this, kind = kind] {
      play_click(world_);
      login_chosen.emit(kind);
    });
  m_TabLogin->set_active(false);
}

void Register::f_BuildNameTab(engine::Widget& root) {
  const engine::Strings& strings = world_.engine().strings();
  m_TabUserName = &child<engine::Panel>(root, "TabUserName");
  strings.bind(child<engine::Text>(*m_TabUserName, "Title"), "Register", "ChooseName");
  m_InputName = &child<engine::InputField>(*m_TabUserName, "Name");
  // Together with kMinNameLength this keeps a submitted name between 6 and 16 characters.
  m_InputName->character_limit = 16;
  m_BtnNameOk = &strings.add_button(*m_TabUserName, "OK", "Register", "OK", [this] { f_SetUserName(); });
  m_NameTooShort = &child<engine::Panel>(*m_TabUserName, "Notice");
  m_NameTooShortText = &child<engine::Text>(*m_NameTooShort, "Text");
  strings.bind(*m_NameTooShortText, "Register", "NameTooShort");
  m_NameTooShort->set_active(false);
  m_TabUserName->set_active(false);
}

void Register::f_BuildAccountPrompt(engine::Widget& root) {
  const engine::Strings& strings = world_.engine().strings();
  m_AccountPrompt = &child<engine::Panel>(root, "AccountPrompt");
  strings.bind(child<engine::Text>(*m_AccountPrompt, "Title"), "Register", "AccountName");
  m_AccountName = &child<engine::InputField>(*m_AccountPrompt, "Name");
  m_AccountPassword = &child<engine::InputField>(*m_AccountPrompt, "Password");
  m_AccountPassword->masked = true;
  strings.add_button(*m_AccountPrompt, "OK", "Register", "OK", [this] {
    // With either field empty the press does nothing and the prompt stays open.
    if (m_AccountName->text.empty() || m_AccountPassword->text.empty()) return;
    m_AccountPrompt->set_active(false);
    // Taking the password with exchange empties the input field in the same step, so the text does
    // not stay behind in the hidden prompt.
    engine::services::Credentials who{m_AccountName->text, std::exchange(m_AccountPassword->text, {})};
    // The callback is moved out of the member before it runs, so one request is answered once, and
    // the callback may itself ask again without its new request being wiped afterwards.
    if (auto answer = std::exchange(m_AccountAnswer, nullptr)) answer(who);
  });
  strings.add_button(*m_AccountPrompt, "Cancel", "Register", "Cancel", [this] {
    m_AccountPrompt->set_active(false);
    m_AccountPassword->text.clear();
    // Cancelling still answers, with empty credentials, so the waiting sign-in learns that it
    // ended.
    if (auto answer = std::exchange(m_AccountAnswer, nullptr)) answer({});
  });
  m_AccountPrompt->set_active(false);
}

// After the wait the saved flags choose the panel. With m_Accept at 0, a first login gets the
// language choice and a returning player gets the login tab. With any other value neither is
// opened here.
engine::Routine Register::f_Launch() {
  co_await engine::wait(kLaunchWait);
  launch_wait_ended.emit();
  m_LoadingLogin->set_active(false);
  m_NameInput = m_InputName->text;
  const bool first_login = player_.m_FirstLogin;
  if (first_login && m_Accept == 0) m_Lang->set_active(true);
  if (!first_login && m_Accept == 0) {
    m_TabLogin->set_active(true);
    // m_Accept was read in the constructor, so this write takes effect at the next launch, not in
    // this one.
    world_.engine().prefs().set_int(kAccKey, 1);
  }
  game_.f_SetLanguage(player_.m_Language);
}

// The marker sits at x 100 for language 0 and at -100 for any other. The spinner angle falls by 50
// degrees a second, so after two seconds m_Rotation is -100.
void Register::f_Update(float dt) {
  if (m_RectLocal) {
    m_RectLocal->local_position.x = player_.m_Language != 0 ? -100.0f : 100.0f;
  }
  t_Load += 50.0f * dt;
  m_Rotation = -t_Load;
  // One move per jump: the loading screen and the wait start once.
  if (m_IsJump && !m_Moving) {
    m_Moving = true;
    f_Loading();
  }
}

void Register::f_Register() {
  if (m_AcceptPrivacyPolicy->is_on) m_TabLogin->set_active(true);
}

void Register::f_TabLogin() {
  play_click(world_);
  // This flips the tab, so a second press closes it again.
  m_TabLogin->set_active(!m_TabLogin->active());
}

void Register::f_YesLang() {
  play_click(world_);
  m_Register->set_active(true);
  m_Lang->set_active(false);
}

void Register::f_Priv() { f_GoTo(m_LPriv); }

void Register::f_GoTo(const std::string& m_Url) { world_.engine().device().open_url(m_Url); }

void Register::f_SetUserName() {
  play_click(world_);
  m_NameInput = m_InputName->text;
  // A five-letter name is turned back here and nothing is sent to the server.
  if (engine::utf8::length(m_NameInput) < kMinNameLength) {
    m_NameTooShort->set_active(true);
    return;
  }
  // One name at a time: a second tap while the server decides would move twice.
  m_BtnNameOk->usable = false;
  api_.f_UpdateUsername(m_NameInput);
}

void Register::f_SetName() {
  m_BtnNameOk->usable = true;
  m_TabUserName->set_active(false);
  f_LoginSuccsess();
}

// Turns the account data into a destination: 1 is Home, 2 and 3 are the Pier with the tutorial
// skip shown. The order of the tests matters, as new_user wins over is_tutorial_done. An account
// that has finished the tutorial also clears m_FirstLogin, while one that has not goes to the Pier
// only if that flag is still set.
void Register::f_LoginSuccsess() {
  m_TabLogin->set_active(false);
  const UserData_Base& user = api_.m_UserData.data;
  if (user.new_user) {
    m_IndexJump = 3;
  } else if (user.is_tutorial_done) {
    m_IndexJump = 1;
    player_.m_FirstLogin = false;
  } else if (player_.m_FirstLogin) {
    m_IndexJump = 2;
  } else {
    m_IndexJump = 1;
  }
  // Clearing IsLoad permits one jump for this login; f_Update picks up m_IsJump and starts the
  // move.
  IsLoad = false;
  m_IsJump = true;
}

void Register::f_Loading() {
  if (ui_.m_LoadingScreen) ui_.m_LoadingScreen->set_active(true);
  m_Routines.start(f_MoveWait());
}

// Holds the loading screen for kMoveWait seconds, then jumps. Both flags are dropped first so that
// a later login can start a new move.
engine::Routine Register::f_MoveWait() {
  m_Register->set_active(false);
  co_await engine::wait(kMoveWait);
  m_Moving = false;
  m_IsJump = false;
  // If two waits overlap, the first to end jumps and sets IsLoad, and the second then finds
  // nothing to do.
  if (!IsLoad) {
    f_Jump(m_IndexJump);
    IsLoad = true;
  }
}

// Carries out the move for the index chosen in f_LoginSuccsess. Any index other than 1, 2 or 3,
// such as the initial 0, returns early and leaves the register screen up.
void Register::f_Jump(int p_Index) {
  if (p_Index == 1) {
    m_Register->set_active(false);
    game_.f_Load("Home", static_cast<int>(e_Activities::Home));
    if (ui_.m_InterfaceRoot) ui_.m_InterfaceRoot->set_active(true);
    quests_.f_UpdateQuest();
    quests_.f_ActivatePlanner();
    ui_.f_ShowSkipTutorial(false);
  } else if (p_Index == 2 || p_Index == 3) {
    // With this stored, the next launch skips the language choice even if the first-login flag is
    // still set.
    world_.engine().prefs().set_int(kAccKey, 1);
    m_Register->set_active(false);
    game_.f_Load("Pier", static_cast<int>(e_Activities::Pier));
    player_.m_Weather = Enumerator::e_Weather::night;
    ui_.f_ShowSkipTutorial(true);
  } else {
    return;
  }
  // The move leaves the register screen behind (its scene is unloaded by the switch).
  m_IsJump = false;
  // Hiding the root also makes f_ShowLoadingFor return false and the console's login verb refuse
  // from here on.
  m_Root->set_active(false);
}

void Register::f_ShowTabLogin() { m_TabLogin->set_active(true); }

void Register::f_ShowUserName() { m_TabUserName->set_active(true); }

void Register::f_ShowNameNotice(int p_ErrorCode) {
  // The server has answered, so the player may submit another name.
  m_BtnNameOk->usable = true;
  m_NameTooShort->set_active(true);
  auto& strings = world_.engine().strings();
  if (p_ErrorCode == 1) strings.bind(*m_NameTooShortText, "Register", "IllegalInput");
  else if (p_ErrorCode == 3) strings.bind(*m_NameTooShortText, "Register", "NameTaken");
}

void Register::f_AskAccount(std::function<void(const engine::services::Credentials&)> answer) {
  // The fields are cleared before the prompt shows, so nothing typed for an earlier request is
  // offered again.
  m_AccountAnswer = std::move(answer);
  m_AccountName->text.clear();
  m_AccountPassword->text.clear();
  m_AccountPrompt->set_active(true);
}

// Adds the login verb, which works through the same widgets a player would press, and puts the
// login data and user name in the state output.
void register_login_console(World& world, Register& p_Register, const API_Manager& p_Api) {
  world.add_verb({"login", {verbs::Param::choice("KIND", {"guest", "google", "facebook"})},
                  "sign in as a player would: guest, google or facebook",
                  [&world, &p_Register](const verbs::Args& args) -> World::VerbResult {
                    static const std::map<std::string, std::string> buttons = {
                        {"guest", "Guest"}, {"google", "Google"}, {"facebook", "Facebook"}};
                    engine::Engine& e = world.engine();
                    Register* reg = &p_Register;
                    if (!reg->m_Root->active()) return {false, "the register screen is not shown"};
                    if (reg->f_Launching()) return {false, "the game is still starting: wait a few seconds"};
                    std::string done;
                    engine::Toggle& privacy = *reg->m_AcceptPrivacyPolicy;
                    // The policy step is skipped when its panel is closed or the box is already
                    // ticked.
                    if (reg->m_Register->active() && !privacy.is_on && privacy.active_in_hierarchy() && privacy.usable) {
                      // Tick the box, then accept, as a player does.
                      privacy.set(true);
                      // A frame runs between the tick and the press, as it would between two
                      // actions of a player.
                      e.frame(verbs::kFrame);
                      if (verbs::tap(e, reg->m_Register->find("Accept"))) done = "accepted the privacy policy; ";
                    }
                    // The Login button toggles the tab, so it is tapped only while the tab is
                    // closed; a tap on an open tab would close it.
                    if (!reg->m_TabLogin->active()) verbs::tap(e, reg->m_Root->find("Login"));
                    auto* b = reg->m_TabLogin->find_as<engine::Button>(buttons.at(args.text(0)));
                    if (!b || !reg->m_TabLogin->active()) return {false, done + "the login tab is not shown"};
                    // On failure the message still begins with what was done before it, such as
                    // accepting the policy.
                    if (auto r = verbs::tap(e, b); !r) return {false, done + r.message};
                    return {true, done + "pressed " + b->path()};
                  }});
  world.add_state([&world, &p_Api](nlohmann::ordered_json& s) {
    s["loginData"] = world.engine().prefs().get_string("loginData");
    s["username"] = p_Api.m_UserData.data.username;
  });
}

// An account without a name must choose one first; f_SetName then continues to the same
// f_LoginSuccsess.
void Register::f_StartUpReceived(const std::string& p_Username) {
  if (p_Username.empty()) f_ShowUserName();
  else f_LoginSuccsess();
}

bool Register::f_ShowLoadingFor(float p_Seconds) {
  // Past the register screen the overlay would show nothing: the interface shows it instead.
  if (!m_LoadingLogin || !m_Root->active_in_hierarchy()) return false;
  // The lambda captures nothing and takes the panel and the time as parameters. Parameters are
  // copied into the coroutine's frame, whereas captures would live in the temporary lambda, which
  // is gone by the time the wait ends.
  m_Routines.start([](engine::Panel* p_Panel, float p_Seconds) -> engine::Routine {
    p_Panel->set_active(true);
    co_await engine::wait(p_Seconds);
    p_Panel->set_active(false);
  }(m_LoadingLogin, p_Seconds));
  return true;
}

}  // namespace game
