#pragma once
// The base of every gathering activity's manager: mastery, tools and loot tables; turns a
// finished gathering action into loot.
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "game/activities/activity_enums.h"
#include "game/activities/mastery.h"
#include "game/activities/tool.h"
#include "game/items/loot_table.h"

namespace engine {
class Engine;
}

namespace game {

struct Activity_Definitions;
class Activity_Session;
class Buff_Manager;
class Game_Manager;
class PlayerAttribute;
class Player_Data;

// What an activity's loot and notices use besides the engine and the authored data.
struct Activity_Collaborators {
  Game_Manager& game;
  Player_Data& player;
  PlayerAttribute& attributes;
  Activity_Session& session;
  Buff_Manager& buffs;
};

// What every activity's mastery, skills and tools act on: the buffs they apply and the
// session that shows a level-up and mirrors the masteries into the player state.
struct Activity_Effects {
  Buff_Manager& buffs;
  Activity_Session& session;
};

class Activity_Manager {
 public:
  // The manager of the activity the player is in (set by the session's activity switch).
  static Activity_Manager* m_Instance;

  // Loads the mastery and tools of `activity` from the masteries file; `loot_file` (may be
  // empty) holds the activity's loot tables. Cooldowns count down on every fixed step.
  Activity_Manager(engine::Engine& engine, const Activity_Definitions& defs, const std::string& activity,
                   const std::string& loot_file, const std::vector<LootDatabase_Scriptable>& items,
                   Activity_Effects effects);
  virtual ~Activity_Manager();
  Activity_Manager(const Activity_Manager&) = delete;
  Activity_Manager& operator=(const Activity_Manager&) = delete;

  Mastery_Class m_Mastery;
  std::vector<Tool_Class> m_Tools;
  std::vector<LootMaster_Class> m_LootDrops;
  ResultDropPtr t_ResultDrop;
  int t_Index = -1;  // index into m_LootDrops of the last table used

  virtual void f_Action(const std::string& p_Name, e_DamageType p_DamageType) {}
  // Uses every skill of the mastery with that ID (active and ready ones act).
  void f_UseSkill(const std::string& p_SkillID);
  // Upgrades that tool once; an index past the tools does nothing.
  void f_UpgradeTools(int p_Index);
  // Adds experience to the mastery: a skill that levels up shows the level-up notice, and the
  // masteries are mirrored into the player state.
  void f_GainExperience(float p_Exp);

  const std::string& activity() const { return activity_; }

 protected:
  engine::Engine& engine_;
  Activity_Effects effects_;
  // Adds one experience and refreshes the passive skills (every gathering action).
  void gain_experience();
  // The table whose code equals `code`, else the one used last (the first when none was).
  LootMaster_Class* table_by_code(const std::string& code);
  LootMaster_Class* table_by_index(int index);

 private:
  std::string activity_;
  engine::Connection fixed_;
};

}  // namespace game
