#pragma once
// Farming's activity manager: mastery and tools; a harvest adds experience itself.
#include "game/activities/activity_manager.h"

namespace game {

class Crops_Manager;

class Farming_Manager : public Activity_Manager {
 public:
  Farming_Manager(engine::Engine& engine, const Activity_Definitions& defs, const std::vector<LootDatabase_Scriptable>& items,
                  Activity_Effects effects)
      : Activity_Manager(engine, defs, "Farming", "", items, effects) {}
  ~Farming_Manager() override;
  void f_Action(const std::string& p_Name, e_DamageType p_DamageType) override { gain_experience(); }

  // The farm area on screen (its controller sets it while it lives; null elsewhere).
  Crops_Manager* m_Area = nullptr;
};

}  // namespace game
