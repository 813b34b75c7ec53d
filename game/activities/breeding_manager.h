#pragma once
// Breeding's activity manager: a collected creature is turned into loot by its kind; no
// experience. The breeding station on screen collects the items.
#include "game/activities/activity_manager.h"

namespace game {

class Breeding_Station;

class Breeding_Manager : public Activity_Manager {
 public:
  static constexpr const char* kLootFile = "activities/breeding_loot.json";
  Breeding_Manager(engine::Engine& engine, const Activity_Definitions& defs,
                   const std::vector<LootDatabase_Scriptable>& items, Activity_Effects effects);
  ~Breeding_Manager() override;
  // The breeding station on screen (it sets itself while it lives; null elsewhere): it
  // receives the item name and amount of every result (f_AddDict).
  Breeding_Station* m_Area = nullptr;
  void f_Action(const std::string& p_Name, e_DamageType p_DamageType) override;
};

}  // namespace game
