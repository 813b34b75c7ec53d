#pragma once
// Carpentry: a felled tree gives experience and wood from the table of its name.
#include "game/activities/node_activity_manager.h"

namespace game {

class Carpentry_Manager : public Node_Activity_Manager {
 public:
  static constexpr const char* kLootFile = "activities/carpentry_loot.json";
  Carpentry_Manager(engine::Engine& engine, const Activity_Definitions& defs,
                    const std::vector<LootDatabase_Scriptable>& items, Collaborators with)
      : Node_Activity_Manager(engine, defs, "Carpentry", kLootFile, items, with) {}
  void f_Action(const std::string& p_Name, e_DamageType p_DamageType) override;
};

}  // namespace game
