#pragma once
// Fishing's activity manager: one landed fish gives experience, a fish of the bait's table
// filtered by the rod, and its weight.
#include "engine/loop/routine.h"
#include "engine/ui/widget.h"
#include "game/activities/activity_manager.h"

namespace game {

class Fishing;

class Fishing_Manager : public Activity_Manager {
 public:
  static constexpr const char* kLootFile = "activities/fishing_loot.json";
  // The catch is handed out this long after it was drawn, at this world position.
  static constexpr float kHandOutDelay = 1.0f;
  static constexpr engine::Vec2 kHandOutAt{1.5f, -4.0f};

  Fishing_Manager(engine::Engine& engine, const Activity_Definitions& defs, const std::vector<LootDatabase_Scriptable>& items,
                  Activity_Collaborators with);
  ~Fishing_Manager() override;

  // The fishing area on screen (it sets itself while it lives; null elsewhere).
  Fishing* m_Area = nullptr;

  int t_Weight = 0;
  int t_WeightMultiplierMin = 0;
  int t_WeightMultiplierMax = 0;

  void f_Action(const std::string& p_Name, e_DamageType p_DamageType) override;

  // Removes results the rod cannot land (the first result always stays).
  static void f_RodFilter(ResultDrop_Class& p_Drop, int p_Rod);
  // A weight of the item: a whole multiple of its step between its bounds.
  int f_Weight(const LootDatabase_Scriptable& p_Item);
  // Hands out at once every catch still waiting for its delay (the run ends).
  void f_HandOutNow();

 private:
  struct Catch {
    std::string name;
    int amount = 0;
    int weight = 0;
  };
  engine::Routine f_HandOut();
  void f_HandOutFirst();
  Activity_Collaborators with_;
  engine::RoutineGroup routines_;
  std::vector<Catch> waiting_;  // drawn, not handed out yet, oldest first
};

}  // namespace game
