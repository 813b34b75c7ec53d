#pragma once
// Mining: a broken rock gives experience and ore from the table of the node level.
#include "game/activities/activity_manager.h"

namespace game {

class Mining_Manager : public Activity_Manager {
 public:
  static constexpr const char* kLootFile = "activities/mining_loot.json";
  Mining_Manager(engine::Engine& engine, const Activity_Definitions& defs, const std::vector<LootDatabase_Scriptable>& items)
      : Activity_Manager(engine, defs, "Mining", kLootFile, items) {}
  void f_Action(const std::string& p_Name, e_DamageType p_DamageType) override;
  // The mining node level, raised on the node page of the mining stall: it decides both
  // the rock shown and the loot table a broken rock draws from.
  static int f_NodeLevel();
};

}  // namespace game
