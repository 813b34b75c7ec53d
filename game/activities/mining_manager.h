#pragma once
// Mining: a broken rock gives experience and ore from the table of the node level.
#include "game/activities/node_activity_manager.h"

namespace game {

class Mining_Manager : public Node_Activity_Manager {
 public:
  static constexpr const char* kLootFile = "activities/mining_loot.json";
  Mining_Manager(engine::Engine& engine, const Activity_Definitions& defs, const std::vector<LootDatabase_Scriptable>& items,
                 Collaborators with)
      : Node_Activity_Manager(engine, defs, "Mining", kLootFile, items, with) {}
  void f_Action(const std::string& p_Name, e_DamageType p_DamageType) override;
  // The mining node level, raised on the node page of the mining stall: it decides both
  // the rock shown and the loot table a broken rock draws from.
  static int f_NodeLevel(const Player_Data& p_Player);
};

}  // namespace game
