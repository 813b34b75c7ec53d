#include "game/activities/node_loot.h"

#include <cmath>

#include "engine/device/random.h"
#include "game/activities/activity_session.h"
#include "game/activities/spawn_node.h"
#include "game/core/game_manager.h"

namespace game::node_loot {

bool roll(engine::Random& random, float chance) {
  return Formulas::Formula::f_RandomDistributionGachaUsingInt(random, static_cast<int>(std::floor(chance)), 100);
}

bool add_to_random_result(engine::Random& random, ResultDrop_Class& drop, int amount) {
  if (drop.m_Results.empty()) return false;
  auto i = static_cast<size_t>(random.range(0, static_cast<int>(drop.m_Results.size())));
  drop.m_Results[i].m_Amount += amount;
  return true;
}

void proc(const std::string& text) {
  if (Activity_Session::m_Instance) Activity_Session::m_Instance->popup(text, 2.3f);
  if (Spawn_Node::m_Instance) Spawn_Node::m_Instance->f_Effect();
}

void collect(const ResultDrop_Class& drop, int times, c_TempItemDrop& collector) {
  for (int t = 0; t < times; ++t)
    for (const Result_Class& r : drop.m_Results)
      if (r.m_LootData) collector.f_AddTempItem(r.m_LootData->m_LootName, r.m_Amount);
}

void hand_out(const c_TempItemDrop& collector, e_Goaltype goal) {
  Game_Manager* g = Game_Manager::m_Instance;
  if (!g) return;
  engine::Vec2 at{};
  if (Spawn_Node::m_Instance) {
    if (GameObject_Node* n = GameObject_Node::m_Instance) at = n->object().world_position();
    else at = Spawn_Node::m_Instance->anchor_position();
  }
  // A copy: a drop may start work that touches the collector.
  const auto entries = collector.m_TempItemDrop;
  for (const auto& e : entries) g->f_ItemDrops(at, e.m_Name, goal, e.m_Amount, 1);
}

}  // namespace game::node_loot
