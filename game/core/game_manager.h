#pragma once
// The session: start-up, area switching, time of day and time away, the delayed save,
// pause and resume, item drops, the energy operations and small services (pop-ups,
// fades, panel toggles with the back key, texts, skeletal animations).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/loop/signal.h"
#include "engine/ui/widget.h"
#include "game/items/enumerator.h"
#include "game/progression/quest_goal.h"

namespace engine {
class Skeleton;
class Text;
}  // namespace engine

namespace game {

class World;
class Activity_Manager;
class ItemStore;
class Player_Data;
class Item_Drops;
class Screen;

class MusicPlayer;
class TutorialGuide;

class Game_Manager {
 public:
  static Game_Manager* m_Instance;
  static constexpr int kUISceneIndex = 9;
  static constexpr const char* kUIScene = "UI";

  // Registers the instance unless one exists (then `f_Alive()` is false and the object does
  // nothing), registers one shell scene per area, starts loading "UI".
  Game_Manager(World& world, MusicPlayer& sound);
  ~Game_Manager();
  Game_Manager(const Game_Manager&) = delete;
  Game_Manager& operator=(const Game_Manager&) = delete;
  bool f_Alive() const { return m_Instance == this; }

  // The managers built after the game session that it reads and drives. The session is
  // built first (it loads the interface that the others fill in); World attaches these as
  // soon as they exist, before the first frame.
  struct Built_After {
    Player_Data& player;
    ItemStore& inventory;
    Screen& ui;
  };
  void f_Attach(Built_After p_Managers);
  // An area arrived: the loading screen goes (nothing before the interface is attached).
  void f_HideLoadingScreen();

  // --- fields
  e_Activities m_GameActivity = e_Activities::Register;
  int32_t m_PreScene = 0;
  std::vector<Activity_Manager*> m_Activities;  // filled by the activities, scene order
  int32_t m_IndexTutorial = 0;
  float m_LastTime = 0;
  float m_ReturnTime = 0;
  bool m_IsHideUI = false;
  std::vector<engine::Widget*> m_UIHide;
  std::vector<engine::Widget*> m_Previously;
  bool m_IsLocal = false;
  int32_t AccommodationDailyReward = 0;
  Enumerator::e_DailyRewardType m_DailyRewardType = Enumerator::e_DailyRewardType::Energy;
  std::string t_Reward;
  bool m_IsTimerSave = false;
  float m_TimerSave = 2;
  int32_t t_Breed = 0;
  int32_t t_Farm = 0;

  // The first skill of activity i got a new cooldown, in seconds (0: cleared).
  engine::Signal<int, float> first_skill_cooldown_set;
  // The task of the tutorial's step is done: it goes on after the given seconds.
  engine::Signal<float> tutorial_task_done;
  // An energy bottle was used during the first-login tutorial.
  engine::Signal<> tutorial_bottle_used;

  // A panel of f_OpenTabGame was toggled (index 1 .. 13), after its own behaviour.
  engine::Signal<int> tab_toggled;
  // The energy-runs-out panel opened (its advertisement button follows the slot).
  engine::Signal<> energy_ran_out;
  // The game went to the background after the first login with its energy at most 99.
  engine::Signal<> left_below_full_energy;
  // The game came back to the foreground.
  engine::Signal<> resumed;
  // The player chose another language; every bound text shows it already.
  engine::Signal<> language_changed;
  // The player entered an activity of that mastery type (f_ChangeActivity).
  engine::Signal<Enum::e_MasteryType> activity_change_asked;
  // The masteries are to be mirrored into the player state (f_PlayerLevel), or read back
  // from it (f_LoadPlayerLevel).
  engine::Signal<> player_level_asked;
  engine::Signal<> player_level_load_asked;
  // Progress towards quest goals of a kind (amount, item name or empty).
  engine::Signal<e_Goaltype, float, const std::string&> goal_progressed;
  // The saves the session asks for: the local file (at a pause and before quitting), the
  // clock read back from it (at a resume), the progress section (a bottle used after the
  // first login), the delayed save (progress and extra sections, and the breeding and farm
  // ones when they changed) and every section before the run ends.
  engine::Signal<> local_save_asked;
  engine::Signal<> saved_clock_asked;
  engine::Signal<> progress_save_asked;
  engine::Signal<bool /*breeding*/, bool /*farm*/> delayed_save_due;
  engine::Signal<> all_sections_save_asked;
  // A fish was caught: its weight, name and icon (the fishing area shows them).
  engine::Signal<int, const std::string&, const std::string&> fish_caught;
  // A bottle of 10, 30 or 60 minutes left the shown stock (the server is to take it).
  engine::Signal<int> bottle_opened;

  // --- time
  float f_CurrTime() const;
  float f_ReturnTime();
  float f_ReturnTimeNoLimit();
  void ReturnTime();

  // --- start-up
  void f_InitData();

  // --- areas and panels
  void f_Load(const std::string& p_Index, int p_index);
  void f_Activity(int p_Index);
  void f_ChangeActivity(Enum::e_MasteryType p_MasteryType);
  void f_OpenTabGame(int p_Index);
  void f_ESC(engine::Widget* p_Index);
  void f_Back();
  void f_Temp();
  void f_HideUI1();
  void f_OnToollevelMax(int p_LevelItemm, int p_maxLevel, engine::Widget* p_HidenGameobject);
  // True while an area load is running.
  bool f_Loading() const { return m_IsLoading; }

  // --- messages, fades, text, animation
  engine::Widget* f_PopUp(const std::string& p_Title, const std::string& p_Des, const engine::Widget* p_Gameobject,
                          engine::Color p_ColorText, float p_Dest, bool p_UseImage, bool p_Local, bool p_Quest);
  void f_FadeOutin(float p_Time);
  void f_SetLanguage(int p_Index);
  void f_ChangeString(engine::Text* p_LocalizedStringEvent, const std::string& p_Id, const std::string& p_Key);
  void f_UpdateLocalizString(engine::Text* p_LocalizedStringEvent, const std::string& p_ID, const std::string& p_Key);
  void f_UpdateLocalizString2(engine::Text* p_LocalizedStringEvent, const std::string& p_ID, const std::string& p_ID2,
                              const std::string& p_Key, const std::string& p_Key2);
  void f_SetAnimation(const std::string* p_Animation, bool p_Loop, float p_TimeScale, engine::Skeleton* p_Skeleton,
                      const std::string& p_Skin);
  void f_SetAnimationGrafic(const std::string& p_Animation, bool p_Loop, float p_TimeScale,
                            engine::Skeleton* p_Skeleton, const std::string& p_Skin);

  // --- saving and levels
  void f_SaveDataLocal();
  void f_PlayerLevel();
  void f_LoadPlayerLevel();
  // Arms the delayed save; arming again while pending keeps the countdown.
  void f_ArmSave() { m_IsTimerSave = true; }
  // The delayed save's uploads, then its flags cleared and the levels recomputed.
  void f_RunDelayedSave();
  // Before the run ends: the delayed save is settled, every section is uploaded and the
  // local file written (nothing of it during the first-login tutorial).
  void f_SaveBeforeQuit();

  // --- energy
  void f_SubtructEnergy(int p_index);
  void f_ConsumeEnergy(float p_Amount);
  void f_AddEnergy(float p_Amount);
  void f_AddUnlimitedTime(int p_Amount);
  void f_SubUnlimitedTime(int p_Type);
  void f_AdsEnergyRunsOut();
  void f_PlayerSleep();
  // The action gate: true (and the cost spent) when the energy covers action kind k;
  // otherwise the energy-runs-out panel opens.
  bool f_TryAction(int p_Kind);

  // --- item drops
  // False when the item could not be added (nothing reported, no save armed).
  bool f_ItemDrops(engine::Vec2 p_Pos, const std::string& p_Name, e_Goaltype p_Type, int p_Amount, int p_Weight);
  std::string f_ImageItemDrop(const std::string& p_Name) const;
  bool f_GetItems(const std::string& p_Name, int p_Amount, int p_Weight);
  void f_CheckQuest(e_Goaltype p_Type, const std::string& p_Data, float p_Amount);

  // Lets the first-login tutorial continue after the given seconds.
  void f_ContinueTutorialAfter(float p_Seconds);
  // Sets the cooldown of activity i's first skill (a reward, the time away).
  void f_SetFirstSkillCooldown(int p_Activity, float p_Seconds);
  // The tutorial, built after the session, makes itself known while it lives (nullptr as it goes).
  void f_AttachTutorial(const TutorialGuide* p_Tutorial) { tutorial_ = p_Tutorial; }
  // A step of the tutorial is on screen.
  bool f_TutorialStepShown() const;
  // The drop icons' pool.
  Item_Drops& f_DropPool() { return *m_DropPool; }

  // Per frame (registered on the loop).
  void f_Update(float dt);
  World& f_World() { return world_; }

 private:
  engine::Routine f_LoadAsync(std::string p_Scene);
  engine::Routine f_FadeRoutine(float p_Time);
  engine::Routine f_LanguageRoutine(int p_Index);
  void f_OnPause(bool p_Paused);
  void f_ClearDelayedSave();
  void f_RegisterAreaShells();
  const Built_After& later() const { return *later_; }

  World& world_;
  MusicPlayer& sound_;
  std::unique_ptr<Built_After> later_;
  const TutorialGuide* tutorial_ = nullptr;
  bool m_IsLoading = false;
  std::unique_ptr<Item_Drops> m_DropPool;
  engine::RoutineGroup m_Routines;
  engine::RoutineGroup m_LoadRoutines;
  engine::Connection m_UpdateConn, m_PauseConn;
};

// The item-drop form of a quest report: goal kinds of the five gathering activities.
e_Goaltype goal_of(e_TypeNode p_Type);

}  // namespace game
