#pragma once
// Breeding's activity manager: a collected creature is turned into loot by its kind; no
// experience. The breeding station receives the items through m_OnLoot.
#include <functional>

#include "game/activities/activity_manager.h"

namespace game {

class Breeding_Manager : public Activity_Manager {
 public:
  static constexpr const char* kLootFile = "activities/breeding_loot.json";
  Breeding_Manager(engine::Engine& engine, const Activity_Definitions& defs,
                   const std::vector<LootDatabase_Scriptable>& items);
  // The station's collector (f_AddDict): item name and amount of every result.
  std::function<void(const std::string&, int)> m_OnLoot;
  void f_Action(const std::string& p_Name, e_DamageType p_DamageType) override;
};

}  // namespace game
