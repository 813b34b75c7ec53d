#pragma once
// The session's side of mastery and skills: the list of activity managers (mining,
// carpentry, farming, fishing, then breeding), the current activity, the mirror of the
// masteries into the player state, tool set-up on entering an area, the level-up notice,
// the skill button display, the skill info text and the effect display.
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "game/activities/activity_enums.h"

namespace engine {
class Button;
class Engine;
class Image;
class Skeleton;
class Text;
class Widget;
}  // namespace engine

namespace game {

class Activity_Manager;
class Buff_Manager;
class Game_Manager;
class Player_Data;

class Activity_Session {
 public:
  static Activity_Session* m_Instance;

  Activity_Session(engine::Engine& engine, Game_Manager& game, Player_Data& player, Buff_Manager& buffs);
  ~Activity_Session();
  Activity_Session(const Activity_Session&) = delete;
  Activity_Session& operator=(const Activity_Session&) = delete;

  // The session's activity list (the game session's m_Activities); the first four are
  // mirrored into the player state.
  std::vector<Activity_Manager*>& m_Activities();
  // Skill description lines (three per activity), authored display data.
  std::vector<std::string> m_InfoMining, m_InfoCarpantry, m_InfoFarming, m_InfoFishing;
  int m_LevelUpCounter = 0;  // cycles 0, 1, 2

  // Makes the first manager whose mastery's first type equals p_MasteryType current.
  void f_ChangeActivity(e_MasteryType p_MasteryType);
  // The manager of the activity the player is in (null before the first switch); the
  // switch also sets Activity_Manager::m_Instance to it.
  Activity_Manager* current() const { return current_; }
  // Player state <- masteries (first four managers).
  void f_PlayerLevel();
  // Masteries <- player state; skill levels follow the mastery level.
  void f_LoadPlayerLevel();
  // The first skill of activity i (list order) gets that cooldown; 0 or less clears it.
  void f_SetFirstSkillCooldown(int p_Activity, float p_Seconds);
  void f_LevelUpPopUP();
  // Tools of the current manager <- m_LevelTool[p_Index].
  void f_InitTool(int p_Index);
  // The current mastery's first skill drives the button and its fill; returns the
  // remaining cooldown for the caller's text.
  float f_DelaySkill(engine::Button& p_Button, engine::Image& p_Fill);
  // The info text of panel 0 mining, 1 carpentry, 2 farming, 3 fishing.
  void f_SkillInfo(int p_Index, engine::Text& p_Text);
  // Plays an effect animation with its sound, then the idle animation after p_Seconds.
  engine::Routine f_VfxSkill(std::string p_Animation, bool p_Loop, float p_TimeScale, engine::Skeleton& p_Figure,
                             std::string p_Skin, float p_Seconds, std::string p_Idle, std::string p_Sound);

  // The manager of an area, by mastery type (nullptr when none).
  Activity_Manager* find(e_MasteryType p_Type);
  // A transient session pop-up with the text of `p_Key` in the "Activities" locale table
  // (a level reached, a skill or attribute that took effect).
  void popup(const std::string& p_Key, float p_Seconds);

  // "00.0": at least two integer digits and one decimal; empty at 0 or less.
  static std::string cooldown_text(float p_Seconds);

  static constexpr const char* kDisplayFile = "activities/display.json";
  static constexpr const char* kTable = "Activities";  // locale table of the pop-ups and skill info
  // The sale-bonus block of a display table (entries 20 to 29, levels 1 to 10) and its
  // largest value in percent of the unit price.
  static constexpr size_t kSaleBonusFirst = 20;
  static constexpr int32_t kMaxSaleBonus = 50;
  // Reads the description lines, and the display data arrays the player state lacks.
  void load_display();

 private:
  static void check_sale_bonus(const char* p_Key, const std::vector<int32_t>& p_Table);
  engine::Engine& engine_;
  Game_Manager& game_;
  Player_Data& player_;
  Buff_Manager& buffs_;  // the passive and tool buffs applied again at a load or an area's entry
  Activity_Manager* current_ = nullptr;
  std::unique_ptr<engine::Widget> popup_template_;
  std::vector<engine::Connection> game_conns_;  // what the game session asks of the activities
};

}  // namespace game
