#pragma once
// The base of the two node activities, mining and carpentry: a broken node's loot is
// collected at the node area on screen and handed out where its node stood.
#include <string>
#include <vector>

#include "game/activities/activity_manager.h"
#include "game/progression/quest_goal.h"
#include "game/items/inventory.h"

namespace game {

class Spawn_Node;

class Node_Activity_Manager : public Activity_Manager {
 public:
  using Collaborators = Activity_Collaborators;

  Node_Activity_Manager(engine::Engine& engine, const Activity_Definitions& defs, const std::string& activity,
                        const std::string& loot_file, const std::vector<LootDatabase_Scriptable>& items,
                        Collaborators with);
  ~Node_Activity_Manager() override;

  // The node area on screen (its spawner sets it while it lives; null elsewhere).
  Spawn_Node* m_Area = nullptr;

 protected:
  // The area's collector of a break's items (a spare one while no area is shown).
  c_TempItemDrop& collector();
  // The session pop-up of `key` ("Activities" table) for 2.3 seconds and the area's effect
  // display.
  void proc(const std::string& key);
  // Hands every collected entry out at the node last made active (else at the anchor)
  // with that goal and weight 1.
  void hand_out(e_Goaltype goal);

  Game_Manager& game_;
  Player_Data& player_;
  PlayerAttribute& attributes_;
  Activity_Session& session_;

 private:
  c_TempItemDrop no_area_;
};

}  // namespace game
