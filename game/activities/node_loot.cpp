/*
 * Small steps that turn a drawn result into collected items; the bonus step edits the drop in
 * place, so it belongs before collect.
 */
#include "game/activities/node_loot.h"

#include <cmath>

#include "engine/device/random.h"
#include "game/items/inventory.h"

namespace game::node_loot {

bool roll(engine::Random& random, float chance) {
  // The fraction is cut before the roll: 12.9 counts as 12 out of 100.
  return Formulas::Formula::f_RandomDistributionGachaUsingInt(random, static_cast<int>(std::floor(chance)), 100);
}

bool add_to_random_result(engine::Random& random, ResultDrop_Class& drop, int amount) {
  if (drop.m_Results.empty()) return false;
  auto i = static_cast<size_t>(random.range(0, static_cast<int>(drop.m_Results.size())));
  drop.m_Results[i].m_Amount += amount;
  return true;
}

// Results without loot data are skipped, and `times` of 0 or less collects nothing.
void collect(const ResultDrop_Class& drop, int times, c_TempItemDrop& collector) {
  for (int t = 0; t < times; ++t)
    for (const Result_Class& r : drop.m_Results)
      if (r.m_LootData) collector.f_AddTempItem(r.m_LootData->m_LootName, r.m_Amount);
}

}  // namespace game::node_loot
