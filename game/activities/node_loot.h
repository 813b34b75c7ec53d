#pragma once
// Shared steps of the mining and carpentry loot: rolls, random picks and summing a break's
// results into the collector.
#include <string>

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
// Every result added (`times`) times to the collector, summed by name.
void collect(const ResultDrop_Class& drop, int times, c_TempItemDrop& collector);

}  // namespace node_loot
}  // namespace game
