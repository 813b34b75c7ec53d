#include "game/activities/carpentry_manager.h"

#include "engine/engine.h"
#include "game/activities/node_loot.h"
#include "game/activities/player_attribute.h"
#include "game/activities/spawn_node.h"

namespace game {

void Carpentry_Manager::f_Action(const std::string& p_Name, e_DamageType p_DamageType) {
  gain_experience();
  static c_TempItemDrop no_spawner;
  c_TempItemDrop& collector = Spawn_Node::m_Instance ? Spawn_Node::m_Instance->m_TempItemDrop : no_spawner;
  LootMaster_Class* table = table_by_code(p_Name);
  collector.m_TempItemDrop.clear();
  PlayerAttribute* a = PlayerAttribute::m_Instance;
  if (!table || !a) return;
  auto& rnd = engine_.random();
  ResultDropPtr drop = table->f_GetLootDrop(rnd, a->whole(e_AttributeType::CarpentryDrop));
  t_ResultDrop = drop;
  if (!drop) return;
  if (node_loot::roll(rnd, a->f_GetFinalAttribute(e_AttributeType::WoodDuplicationChance)) &&
      node_loot::add_to_random_result(rnd, *drop, a->whole(e_AttributeType::WoodDuplicationAmount)))
    node_loot::proc("Wood Duplication");
  for (Result_Class& r : drop->m_Results) {
    if (!node_loot::roll(rnd, a->f_GetFinalAttribute(e_AttributeType::CHANCELOGPLANK))) continue;
    if (r.m_LootData && r.m_LootData->m_TransformItem) r.m_LootData = r.m_LootData->m_TransformItem;
    node_loot::proc("Precisive Cut");
  }
  node_loot::collect(*drop, a->whole(e_AttributeType::AXEPLODE) + 1, collector);
  node_loot::hand_out(collector, e_Goaltype::Logs);
}

}  // namespace game
