/*
 * Holds together what the game's areas share: scene changes, tabs, energy, item drops, messages
 * and the timing of saves. It reaches the player state, inventory and interface through later(),
 * so f_Attach must run before the first frame, when f_Update starts reading them; much other work
 * is requested by emitting signals. f_Load sets the activity and starts f_LoadAsync, which unloads
 * the old scene before adding the new one. An item drop sets m_IsTimerSave, f_Update counts
 * m_TimerSave down, and f_RunDelayedSave then sends one save for the drops gathered meanwhile.
 */
#include "game/core/game_manager.h"

#include <algorithm>
#include <chrono>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/media/skeleton.h"
#include "game/core/currency.h"
#include "game/items/definitions.h"
#include "game/items/item_drops.h"
#include "game/core/item_store.h"
#include "game/core/music_player.h"
#include "game/core/player_data.h"
#include "game/ui/holders.h"
#include "game/core/screen.h"
#include "game/core/tutorial_guide.h"
#include "game/world.h"

namespace game {

Game_Manager* Game_Manager::m_Instance = nullptr;

namespace {

// An area whose activity has not arrived yet: an empty top-level widget named after the
// area scene; it hides the loading screen when it starts, as every area does.
class AreaShell : public engine::SceneContents {
 public:
  AreaShell(engine::Widget& stage, const std::string& name) : stage_(stage) {
    root_ = &stage.add<engine::Panel>(name);
    if (auto* game = Game_Manager::m_Instance) game->f_HideLoadingScreen();
  }
  // The stage must outlive the scene's contents, because the area's widget is taken off it here.
  ~AreaShell() override { stage_.detach(root_); }

 private:
  engine::Widget& stage_;
  engine::Widget* root_;
};

void toggle(engine::Widget* w) {
  if (w) w->set_active(!w->active());
}

}  // namespace

e_Goaltype goal_of(e_TypeNode p_Type) {
  switch (p_Type) {
    case e_TypeNode::Mineral: return e_Goaltype::Mineral;
    case e_TypeNode::Logs: return e_Goaltype::Logs;
    case e_TypeNode::Fish: return e_Goaltype::Fish;
    case e_TypeNode::Crops: return e_Goaltype::Crops;
    case e_TypeNode::Mob: return e_Goaltype::Mob;
    default: return e_Goaltype::none;
  }
}

Game_Manager::Game_Manager(World& world, MusicPlayer& sound)
    : world_(world), sound_(sound), m_Routines(world.engine().loop()), m_LoadRoutines(world.engine().loop()) {
  // A second instance returns before it registers scenes or callbacks, and m_Instance keeps
  // pointing at the first; the destructor clears the pointer only for the instance that set it.
  if (m_Instance) {
    engine::log::warn("a second Game_Manager was created; it does nothing");
    return;
  }
  m_Instance = this;
  auto& eng = world.engine();
  f_RegisterAreaShells();
  // The factory tests later_ when the scene is made, not now, because the interface is attached
  // after this constructor. With nothing attached yet it yields empty contents.
  eng.scenes().register_scene(kUIScene, kUISceneIndex, [this]() -> std::unique_ptr<engine::SceneContents> {
    if (later_) return later_->ui.f_BuildScene();
    return std::make_unique<engine::SceneContents>();
  });
  eng.scenes().load_additive(kUIScene);
  m_IndexTutorial = 0;
  eng.device().vibration_initialised = true;
  m_DropPool = std::make_unique<Item_Drops>(world, m_GameActivity);
  m_UpdateConn = eng.loop().on_update([this](float dt) { f_Update(dt); });
  m_PauseConn = eng.loop().on_pause([this](bool paused) { f_OnPause(paused); });
}

Game_Manager::~Game_Manager() {
  if (m_Instance == this) m_Instance = nullptr;
}

void Game_Manager::f_RegisterAreaShells() {
  auto& scenes = world_.engine().scenes();
  for (int i = 1; i <= 8; ++i) {
    std::string name(activity_scene_name(static_cast<e_Activities>(i)));
    // An area already registered under this name keeps its own contents; the shell only fills the
    // gaps.
    if (scenes.registered(name)) continue;
    engine::Widget& stage = world_.engine().stage();
    // The name is captured by value since the factory outlives this pass of the loop.
    scenes.register_scene(name, i, [&stage, name]() -> std::unique_ptr<engine::SceneContents> {
      return std::make_unique<AreaShell>(stage, name);
    });
  }
}

void Game_Manager::f_Attach(Built_After p_Managers) { later_ = std::make_unique<Built_After>(p_Managers); }

void Game_Manager::f_HideLoadingScreen() {
  // An area shell may call this from its constructor before f_Attach has run, hence the test.
  if (later_) later_->ui.f_HideLoadingScreen();
}

// ---------------------------------------------------------------- time

float Game_Manager::f_CurrTime() const {
  // The time of day on the device's local clock: the player's midnight, not UTC's.
  const engine::CivilTime c = world_.engine().clock().local_now();
  // Seconds since midnight: 09:30:15 gives 32400 + 1800 + 15 = 34215.
  return static_cast<float>(c.hour * 3600 + c.minute * 60 + c.second);
}

// Credits a quarter of the time since m_LastTime, at most 900 seconds. Twenty minutes away give
// 1200 * 0.25 = 300, and an hour reaches the limit. A negative difference means the time of day is
// now earlier than at the last save, as after midnight, and gives the full 900.
float Game_Manager::f_ReturnTime() {
  m_ReturnTime = (f_CurrTime() - m_LastTime) * 0.25f;
  if (m_ReturnTime >= 900 || m_ReturnTime < 0) m_ReturnTime = 900;
  return m_ReturnTime;
}

// Counts the absence in full seconds, without the quarter or the limit. Within one day the
// difference of the two times of day is enough. If the time of day is now earlier than m_LastTime,
// the stored login moment is used instead: from 23:00 to 01:00 the next day gives 7200.
float Game_Manager::f_ReturnTimeNoLimit() {
  float now = f_CurrTime();
  m_ReturnTime = now - m_LastTime;
  if (now < m_LastTime) {
    const engine::DateTime last = later().player.m_LastLogin;
    long long span = std::chrono::duration_cast<std::chrono::seconds>(world_.engine().clock().now() - last).count();
    m_ReturnTime = static_cast<float>(span % 86400);  // whole days are not counted
  }
  return m_ReturnTime;
}

void Game_Manager::ReturnTime() {
  Player_Data* p = &later().player;
  // During the tutorial neither the unlimited time nor m_CurrTime moves on for the absence; the
  // cooldowns below do.
  if (!p->m_FirstLogin) {
    p->m_UnlimitedTime(p->t_UnlimitedTime - f_ReturnTimeNoLimit());
    p->m_CurrTime += f_ReturnTime();
  }
  for (int i = 0; i < 4 && i < static_cast<int>(p->m_SkillCooldown.size()); ++i) {
    // Cooldowns shrink by the quartered, limited time: 400 seconds left after twenty minutes away
    // become 100. The value passed on stops at 0, while the stored one may go below it.
    p->m_SkillCooldown[i] -= f_ReturnTime();
    float v = p->m_SkillCooldown[i] > 0 ? p->m_SkillCooldown[i] : 0;
    f_SetFirstSkillCooldown(i, v);
  }
}

// ---------------------------------------------------------------- start-up

void Game_Manager::f_InitData() {
  ReturnTime();
  later().ui.f_UpdateCurrency();
  f_PlayerLevel();
}

// ---------------------------------------------------------------- areas and panels

void Game_Manager::f_Load(const std::string& p_Index, int p_index) {
  Screen& ui = later().ui;
  if (ui.m_InterfaceRoot) ui.m_InterfaceRoot->set_active(m_GameActivity != e_Activities::Register);
  if (ui.m_MoneyBar) ui.m_MoneyBar->set_active(true);
  // Must come before the routine starts, because f_LoadAsync later takes m_PreScene from the
  // m_GameActivity set here.
  f_Activity(p_index);
  // Ends a load still under way, so two never run side by side. These routines have their own
  // group, which lets fades and language changes in m_Routines carry on.
  m_LoadRoutines.stop_all();
  m_LoadRoutines.start(f_LoadAsync(p_Index));
  if (ui.m_LoadingBar) ui.m_LoadingBar->value = 0;
  // Panels opened before the change are forgotten, so f_Back no longer acts on them.
  m_Previously.clear();
  world_.engine().audio().stop("dialogue");
}

// The name is taken by value because the routine goes on after f_Load has returned and its
// caller's string may be gone.
engine::Routine Game_Manager::f_LoadAsync(std::string p_Scene) {
  m_IsLoading = true;
  auto& scenes = world_.engine().scenes();
  Screen& ui = later().ui;
  if (ui.m_LoadingScreen) ui.m_LoadingScreen->set_active(true);
  scenes.unload(m_PreScene);
  // The objects of the area being left go with it.
  m_UIHide.clear();
  co_await engine::wait(1.0f);
  auto op = scenes.load_additive(p_Scene);
  // The scene to leave next is this one from now on: a load started while this one runs
  // (an area's start may send the player on at once) queues its unload after this load.
  m_PreScene = static_cast<int32_t>(m_GameActivity);
  while (!op->done) {
    // The bar is full at a progress of 0.9, so 0.45 shows as one half; the clamp holds anything
    // beyond that at 1.
    if (ui.m_LoadingBar) ui.m_LoadingBar->value = std::clamp(op->progress / 0.9f, 0.0f, 1.0f);
    co_await engine::next_frame();
  }
  if (ui.m_LoadingBar) ui.m_LoadingBar->value = 1;
  m_IsLoading = false;
}

// An index outside 0 to 8 leaves the current activity as it was. Register sets the activity and
// stops there, with no mastery change and no location picture.
void Game_Manager::f_Activity(int p_Index) {
  if (p_Index < 0 || p_Index > 8) return;
  auto area = static_cast<e_Activities>(p_Index);
  m_GameActivity = area;
  if (area == e_Activities::Register) return;
  if (auto m = activity_mastery(area)) f_ChangeActivity(*m);
  // Location pictures: 0 Market, 1 Fishing, 2 Carpentry, 3 Farming, 4 Breeding, 5 Mining, 6 Home, 7 Pier.
  static constexpr int kPicture[9] = {-1, 5, 2, 1, 3, 4, 0, 6, 7};
  Screen& ui = later().ui;
  // Index 1, for example, gives picture 5, Mining. If the list of pictures is too short, the icon
  // keeps its current sprite.
  int k = kPicture[p_Index];
  if (ui.m_LocationIcon && k < static_cast<int>(ui.m_LocationPictures.size()))
    ui.m_LocationIcon->sprite = ui.m_LocationPictures[k];
}

void Game_Manager::f_ChangeActivity(Enum::e_MasteryType p_MasteryType) {
  activity_change_asked.emit(p_MasteryType);
}

// Opens the tab if it is closed and closes it if it is open. Tabs 2 to 7 are refused during the
// tutorial and tab 1 while the player sleeps; a refused call returns early, so tab_toggled is not
// emitted and f_ESC does not record the panel.
void Game_Manager::f_OpenTabGame(int p_Index) {
  if (p_Index < 1 || p_Index > 13) return;
  Player_Data* p = &later().player;
  engine::Widget* panel = later().ui.m_Tabs[p_Index];
  const bool tutorial = p->m_FirstLogin;
  const bool guarded = p_Index >= 2 && p_Index <= 7;
  if (guarded && tutorial) return;
  switch (p_Index) {
    case 1:
      if (p->m_IsSleep) return;
      toggle(panel);
      f_Temp();
      sound_.f_PlayBGM("map");
      break;
    case 6:
      toggle(panel);
      // The timer is set on closing as well as on opening, since toggle serves both.
      p->m_TimerAds5Minute = 300;
      break;
    case 8:
      toggle(panel);
      later().inventory.f_CheckItem();
      break;
    default:
      toggle(panel);
      break;
  }
  tab_toggled.emit(p_Index);
  if (panel) f_ESC(panel);
}

// Records a panel for f_Back, once however often it is toggled.
void Game_Manager::f_ESC(engine::Widget* p_Index) {
  if (!p_Index) return;
  if (std::find(m_Previously.begin(), m_Previously.end(), p_Index) == m_Previously.end()) m_Previously.push_back(p_Index);
}

// Closes all recorded panels together, not just the latest, then plays the track named in m_PreBGM
// if there is one.
void Game_Manager::f_Back() {
  for (auto* w : m_Previously) w->set_active(false);
  m_Previously.clear();
  const Screen& ui = later().ui;
  if (!ui.m_PreBGM.empty()) sound_.f_PlayBGM(ui.m_PreBGM);
}

// Clears drops lying in the area. Pooled widgets go back to the pool for reuse and must not be
// destroyed, as the pool still owns them; other widgets tagged "idrop" are destroyed. The matches
// are collected first, so the tree is not changed while it is searched.
void Game_Manager::f_Temp() {
  m_DropPool->f_ReturnAll();
  std::vector<engine::Widget*> found;
  world_.engine().stage().find_by_tag("idrop", found);
  for (auto* w : found)
    if (!m_DropPool->f_Owns(w)) w->destroy();
}

// The list also keeps widgets found by earlier calls until f_LoadAsync clears it. A widget listed
// twice does no harm, as both entries set the same state.
void Game_Manager::f_HideUI1() {
  std::vector<engine::Widget*> found;
  world_.engine().stage().find_by_tag("hide", found);
  m_UIHide.insert(m_UIHide.end(), found.begin(), found.end());
  for (auto* w : m_UIHide) w->set_active(!m_IsHideUI);
}

// The widget disappears once the maximum is reached: level 4 of 5 shows it, 5 of 5 hides it.
void Game_Manager::f_OnToollevelMax(int p_LevelItemm, int p_maxLevel, engine::Widget* p_HidenGameobject) {
  if (p_HidenGameobject) p_HidenGameobject->set_active(p_LevelItemm < p_maxLevel);
}

// ---------------------------------------------------------------- messages, fades, text, animation

engine::Widget* Game_Manager::f_PopUp(const std::string& p_Title, const std::string& p_Des,
                                      const engine::Widget* p_Gameobject, engine::Color, float p_Dest,
                                      bool p_UseImage, bool p_Local, bool p_Quest) {
  // Shows a copy of the template and returns it, or null when there is no parent or no template.
  // The copy is destroyed after p_Dest, so the returned pointer must not be kept longer than that.
  Screen& ui = later().ui;
  if (!ui.m_PopUpParent || !p_Gameobject) return nullptr;
  auto& strings = world_.engine().strings();
  engine::Widget& pop = ui.m_PopUpParent->adopt(p_Gameobject->clone());
  pop.set_active(true);
  const PopUp parts = PopUp::of(pop);
  if (auto* text = parts.m_Text) {
    // A localised message keeps its bound string and receives the title as argument "p"; otherwise
    // title and description are simply joined.
    if (p_Local) {
      text->args["p"] = p_Title;
      strings.refresh(*text);
    } else {
      text->text = p_Title + p_Des;
    }
    // Runs after the branch above and replaces its text: title "3" binds key "p3" of the "planner"
    // table, with the quest bonus as its argument.
    if (p_Quest) {
      strings.bind(*text, "planner", "p" + p_Title);
      text->args["p"] = " " + (ui.m_QuestBonusText ? ui.m_QuestBonusText->text : std::string{});
      strings.refresh(*text);
    }
  }
  pop.destroy_after(p_Dest);
  if (p_UseImage) {
    if (auto* img = parts.m_Icon) {
      // Here the title doubles as an item name. A name the catalogue does not hold gives an empty
      // icon, and the template's picture stays.
      std::string icon = f_ImageItemDrop(p_Title);
      if (!icon.empty()) img->sprite = icon;
    }
  }
  return &pop;
}

void Game_Manager::f_FadeOutin(float p_Time) { m_Routines.start(f_FadeRoutine(p_Time)); }

engine::Routine Game_Manager::f_FadeRoutine(float p_Time) {
  Screen& ui = later().ui;
  if (!ui.m_Fade) co_return;
  ui.f_Fade("out");
  co_await engine::wait(p_Time);
  ui.f_HideFade();
}

void Game_Manager::f_SetLanguage(int p_Index) {
  world_.engine().prefs().set_int("lang", p_Index);
  later().player.m_Language = p_Index;
  if (!m_IsLocal) m_Routines.start(f_LanguageRoutine(p_Index));
}

engine::Routine Game_Manager::f_LanguageRoutine(int p_Index) {
  m_IsLocal = true;
  auto& strings = world_.engine().strings();
  // The language may be chosen before the string tables are ready; waiting here keeps that choice
  // from being lost.
  co_await engine::until([&strings] { return strings.initialised(); });
  strings.select(p_Index);
  // Every text bound to a table shows the new language at once.
  strings.refresh_tree(world_.engine().stage());
  m_IsLocal = false;
  // Emitted after m_IsLocal is cleared, so a listener that sets the language again can start a new
  // switch.
  language_changed.emit();
}

void Game_Manager::f_ChangeString(engine::Text* p_LocalizedStringEvent, const std::string& p_Id, const std::string& p_Key) {
  if (p_LocalizedStringEvent) world_.engine().strings().bind(*p_LocalizedStringEvent, p_Id, p_Key);
}

void Game_Manager::f_UpdateLocalizString(engine::Text* p_LocalizedStringEvent, const std::string& p_ID,
                                         const std::string& p_Key) {
  if (!p_LocalizedStringEvent) return;
  // Replaces the whole argument set, so arguments left by an earlier call are gone.
  p_LocalizedStringEvent->args = {{p_ID, p_Key}};
  world_.engine().strings().refresh(*p_LocalizedStringEvent);
}

void Game_Manager::f_UpdateLocalizString2(engine::Text* p_LocalizedStringEvent, const std::string& p_ID,
                                          const std::string& p_ID2, const std::string& p_Key, const std::string& p_Key2) {
  if (!p_LocalizedStringEvent) return;
  p_LocalizedStringEvent->args = {{p_ID, p_Key}, {p_ID2, p_Key2}};
  world_.engine().strings().refresh(*p_LocalizedStringEvent);
}

// A null animation, or one with the same name as the skin, changes only the skin and leaves the
// animation and time scale alone.
void Game_Manager::f_SetAnimation(const std::string* p_Animation, bool p_Loop, float p_TimeScale,
                                  engine::Skeleton* p_Skeleton, const std::string& p_Skin) {
  if (!p_Skeleton) return;
  p_Skeleton->set_skin(p_Skin);
  p_Skeleton->initialise();
  if (!p_Animation || *p_Animation == p_Skin) return;
  p_Skeleton->set_animation(0, *p_Animation, p_Loop);
  p_Skeleton->time_scale = p_TimeScale;
}

void Game_Manager::f_SetAnimationGrafic(const std::string& p_Animation, bool p_Loop, float p_TimeScale,
                                        engine::Skeleton* p_Skeleton, const std::string& p_Skin) {
  if (!p_Skeleton) return;
  p_Skeleton->set_skin(p_Skin);
  p_Skeleton->initialise();
  if (p_Animation == p_Skin) return;
  p_Skeleton->set_animation(0, p_Animation, p_Loop);
  p_Skeleton->time_scale = p_TimeScale;
}

// ---------------------------------------------------------------- saving, levels, pause

void Game_Manager::f_SaveDataLocal() {
  Player_Data* p = &later().player;
  // Tutorial progress is not saved locally, and the time stamps below stay unchanged too.
  if (p->m_FirstLogin) return;
  if (p->m_CurrEnergy <= 99) left_below_full_energy.emit();
  // Both stamps are set before the save is asked for, so listeners see the new values.
  // f_ReturnTime and f_ReturnTimeNoLimit measure the next absence from them.
  p->m_LastLogin = world_.engine().clock().now();
  m_LastTime = f_CurrTime();
  local_save_asked.emit();
}

void Game_Manager::f_OnPause(bool p_Paused) {
  if (p_Paused) {
    f_SaveDataLocal();
    return;
  }
  resumed.emit();
  saved_clock_asked.emit();
}

void Game_Manager::f_PlayerLevel() {
  player_level_asked.emit();
}

void Game_Manager::f_LoadPlayerLevel() {
  player_level_load_asked.emit();
}

void Game_Manager::f_ContinueTutorialAfter(float p_Seconds) { tutorial_task_done.emit(p_Seconds); }

void Game_Manager::f_SetFirstSkillCooldown(int p_Activity, float p_Seconds) {
  first_skill_cooldown_set.emit(p_Activity, p_Seconds);
}

bool Game_Manager::f_TutorialStepShown() const { return tutorial_ && tutorial_->m_Tutorial; }


// ---------------------------------------------------------------- energy

void Game_Manager::f_SubtructEnergy(int p_index) {
  Player_Data* p = &later().player;
  // A kind outside the table costs nothing.
  float cost = (p_index >= 0 && p_index < static_cast<int>(p->m_ConsumeEnergy.size())) ? p->m_ConsumeEnergy[p_index] : 0;
  if (!p->m_IsunlimitedTime && !p->m_FirstLogin) p->m_CurrEnergy -= cost;
  // The cost counts as goal progress even when unlimited time or the tutorial spared the energy
  // itself.
  goal_progressed.emit(e_Goaltype::Energy, cost, "");
}

// Takes the whole amount or nothing: asking for 5 with 3 left leaves 3.
void Game_Manager::f_ConsumeEnergy(float p_Amount) {
  Player_Data* p = &later().player;
  if (p->m_CurrEnergy >= p_Amount) p->m_CurrEnergy -= p_Amount;
}

void Game_Manager::f_AddEnergy(float p_Amount) {
  Player_Data* p = &later().player;
  p->m_CurrEnergy += p_Amount;
  if (p->m_CurrEnergy >= p->m_MaxEnergy) p->m_CurrEnergy = 100;
  p->f_EnergyFace();
}

void Game_Manager::f_AddUnlimitedTime(int p_Amount) {
  Player_Data* p = &later().player;
  world_.engine().audio().play("click4");
  // The amount is in minutes and t_UnlimitedTime in seconds, so a 30-minute bottle adds 1800. If
  // the sum would pass kMaxUnlimitedTime, the time stays as it is and no bottle is taken.
  if (p_Amount * 60.0f + p->t_UnlimitedTime <= Player_Data::kMaxUnlimitedTime) {
    // A bottle used while another runs keeps the energy to restore from the first one.
    if (!p->m_IsunlimitedTime) p->m_TempEnergy = p->m_CurrEnergy;
    p->m_UnlimitedTime(p->t_UnlimitedTime + p_Amount * 60.0f);
    p->m_IsunlimitedTime = true;
    p->m_CurrEnergy = 100;
    p->f_EnergyFace();
    f_SubUnlimitedTime(p_Amount);
  }
  // The tutorial reports the bottle as a goal and a finished step instead of asking for a save.
  if (!p->m_FirstLogin) {
    progress_save_asked.emit();
  } else {
    goal_progressed.emit(e_Goaltype::botol, 1, "");
    tutorial_bottle_used.emit();
  }
}

void Game_Manager::f_SubUnlimitedTime(int p_Type) {
  // Without this check, any other value would be taken from the 60-minute slot, which is the last
  // case of the choice below.
  if (p_Type != 60 && p_Type != 30 && p_Type != 10) return;
  // The bottle leaves the shown stock at once, so a second tap before the server answers
  // cannot use it again; the server's answered balance then replaces the figure and
  // refreshes the bottle buttons (through the currency refresh).
  int32_t& held = later().player.m_EnergyBottle[p_Type == 10 ? 0 : p_Type == 30 ? 1 : 2];
  if (held > 0) --held;
  bottle_opened.emit(p_Type);
  later().ui.f_HideBtnEnergy();
}

void Game_Manager::f_AdsEnergyRunsOut() {
  engine::Widget* panel = later().ui.m_EnergyRunsOut;
  if (!panel) return;
  toggle(panel);
  energy_ran_out.emit();
  f_ESC(panel);
}

// Wakes a sleeping player or puts a waking one to sleep, changing the weather to match. Sleep
// starts only below 100 energy, so at full energy a call on a waking player changes nothing.
void Game_Manager::f_PlayerSleep() {
  Player_Data* p = &later().player;
  if (p->m_IsSleep) {
    p->m_IsSleep = false;
    p->m_IsRecharge = false;
    p->m_Weather = Enumerator::e_Weather::day;
  } else if (p->m_CurrEnergy < 100) {
    p->m_IsSleep = true;
    p->m_IsRecharge = true;
    p->m_Weather = Enumerator::e_Weather::night;
  }
}

// On true the energy has already been charged, so the caller must not charge it again. On false
// nothing was charged and the energy panel was toggled.
bool Game_Manager::f_TryAction(int p_Kind) {
  Player_Data* p = &later().player;
  if (p->m_CurrEnergy < p->f_ConsumeEnergy(p_Kind)) {
    f_AdsEnergyRunsOut();
    return false;
  }
  f_SubtructEnergy(p_Kind);
  return true;
}

// ---------------------------------------------------------------- item drops

bool Game_Manager::f_ItemDrops(engine::Vec2 p_Pos, const std::string& p_Name, e_Goaltype p_Type, int p_Amount,
                               int p_Weight) {
  // Names are checked before anything is shown. The result is true only if the inventory accepted
  // the item, and quest progress and the delayed save depend on that.
  if (!later().inventory.f_FindItem(p_Name)) {
    engine::log::error("a drop of '" + p_Name + "', which the catalogue does not hold: nothing given");
    return false;
  }
  std::string icon = f_ImageItemDrop(p_Name);
  if (p_Type == e_Goaltype::Fish) {
    fish_caught.emit(p_Weight, p_Name, icon);
  } else {
    // The amount is written on the drop only above 1: three show "3", a single one no number.
    m_DropPool->f_Spawn(p_Pos, icon, p_Amount > 1 ? std::to_string(p_Amount) : std::string{});
  }
  if (!f_GetItems(p_Name, p_Amount, p_Weight)) return false;
  f_CheckQuest(p_Type, p_Name, static_cast<float>(p_Amount));
  // Starts the countdown without resetting it, so further drops do not push the save back but
  // share it.
  m_IsTimerSave = true;
  return true;
}

// An unknown item gives an empty string, which f_PopUp takes as no picture.
std::string Game_Manager::f_ImageItemDrop(const std::string& p_Name) const {
  const auto* item = later().inventory.f_FindItem(p_Name);
  return item ? item->m_LootImage : std::string{};
}

bool Game_Manager::f_GetItems(const std::string& p_Name, int p_Amount, int p_Weight) {
  return later().inventory.f_AddInventory(p_Name, p_Amount, p_Weight);
}

void Game_Manager::f_CheckQuest(e_Goaltype p_Type, const std::string& p_Data, float p_Amount) {
  goal_progressed.emit(p_Type, p_Amount, p_Data);
}

// ---------------------------------------------------------------- per frame

void Game_Manager::f_Update(float dt) {
  const bool tutorial = later().player.m_FirstLogin;
  // Escape is ignored during the tutorial, so its panels cannot be closed that way.
  if (!tutorial && world_.engine().input().key_down("Escape")) f_Back();
  if (!m_IsTimerSave) return;
  m_TimerSave -= dt;
  if (m_TimerSave > 0) return;
  f_RunDelayedSave();
}

void Game_Manager::f_RunDelayedSave() {
  // The two flags must be read before f_ClearDelayedSave sets them to 0. A drop made by a listener
  // of this signal has its request cleared as well.
  delayed_save_due.emit(t_Breed == 1, t_Farm == 1);
  f_ClearDelayedSave();
  f_PlayerLevel();
}

// Cancels a pending save and sets the countdown back to 5 seconds for the next one.
void Game_Manager::f_ClearDelayedSave() {
  m_IsTimerSave = false;
  m_TimerSave = 5;
  t_Breed = 0;
  t_Farm = 0;
}

void Game_Manager::f_SaveBeforeQuit() {
  // Every section covers what the delayed save would have sent.
  f_ClearDelayedSave();
  f_PlayerLevel();
  all_sections_save_asked.emit();
  // Does nothing during the tutorial, unlike the requests above, which are emitted either way.
  f_SaveDataLocal();
}

}  // namespace game
