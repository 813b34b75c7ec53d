#include "game/activities/mining_manager.h"

#include "engine/engine.h"
#include "engine/log/log.h"
#include "game/activities/node_loot.h"
#include "game/activities/player_attribute.h"
#include "game/activities/spawn_node.h"
#include "game/core/player_data.h"

namespace game {

void Mining_Manager::f_Action(const std::string& p_Name, e_DamageType p_DamageType) {
  static c_TempItemDrop no_spawner;
  c_TempItemDrop& collector = Spawn_Node::m_Instance ? Spawn_Node::m_Instance->m_TempItemDrop : no_spawner;
  collector.m_TempItemDrop.clear();
  gain_experience();
  PlayerAttribute* a = PlayerAttribute::m_Instance;
  if (!a) return;
  const int level = f_NodeLevel();
  LootMaster_Class* table = table_by_index(level);
  if (!table) {
    engine::log::error("no mining loot table for node level " + std::to_string(level));
    return;
  }
  ResultDropPtr drop = table->f_GetLootDrop(engine_.random());
  t_ResultDrop = drop;
  if (!drop) return;
  auto& rnd = engine_.random();
  if (node_loot::roll(rnd, a->f_GetFinalAttribute(e_AttributeType::OreDuplicationChance)) &&
      node_loot::add_to_random_result(rnd, *drop, a->whole(e_AttributeType::OreDuplicationAmount)))
    node_loot::proc("Ore Duplication");
  node_loot::collect(*drop, a->whole(e_AttributeType::SUPERBREAKER) + 1, collector);
  node_loot::hand_out(collector, e_Goaltype::Mineral);
}

int Mining_Manager::f_NodeLevel() {
  const Player_Data* p = Player_Data::m_Instance;
  return p && p->m_LevelTool.size() > 5 ? p->m_LevelTool[5] : 0;
}

}  // namespace game
