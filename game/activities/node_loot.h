#pragma once
// Shared steps of the mining and carpentry loot: proc notices, random picks and handing a
// break's collected items out at the node.
#include <string>

#include "game/progression/quest_goal.h"
#include "game/items/loot_table.h"

namespace engine {
class Random;
}

namespace game {

class c_TempItemDrop;

namespace node_loot {

// The integer percent roll with the maximum 100 on a whole attribute value.
bool roll(engine::Random& random, float chance);
// Adds `amount` to one result picked uniformly; false when there is none.
bool add_to_random_result(engine::Random& random, ResultDrop_Class& drop, int amount);
// The session pop-up for 2.3 seconds and the spawner's effect display.
void proc(const std::string& text);
// Every result added (`times`) times to the collector, summed by name.
void collect(const ResultDrop_Class& drop, int times, c_TempItemDrop& collector);
// Hands every collected entry out at the current node with that goal and weight 1.
void hand_out(const c_TempItemDrop& collector, e_Goaltype goal);

}  // namespace node_loot
}  // namespace game
