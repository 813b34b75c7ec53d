/*
 * Answers a broken rock: experience first, then one draw from the loot table of the node level,
 * enlarged by bonuses, summed in the collector and handed out. Clearing the collector first keeps
 * the previous break's items from being handed out again.
 */
#include "game/activities/mining_manager.h"

#include "engine/engine.h"
#include "engine/log/log.h"
#include "game/activities/node_loot.h"
#include "game/activities/player_attribute.h"
#include "game/core/player_data.h"

namespace game {

void Mining_Manager::f_Action(const std::string& p_Name, e_DamageType p_DamageType) {
  c_TempItemDrop& drops = collector();
  drops.m_TempItemDrop.clear();
  gain_experience();
  const PlayerAttribute& a = attributes_;
  const int level = f_NodeLevel(player_);
  LootMaster_Class* table = table_by_index(level);
  if (!table) {
    engine::log::error("no mining loot table for node level " + std::to_string(level));
    return;
  }
  ResultDropPtr drop = table->f_GetLootDrop(engine_.random());
  t_ResultDrop = drop;
  if (!drop) return;
  auto& rnd = engine_.random();
  // Runs before collect because it raises an amount inside the drop, so the repeats below multiply
  // the bonus too.
  if (node_loot::roll(rnd, a.f_GetFinalAttribute(e_AttributeType::OreDuplicationChance)) &&
      node_loot::add_to_random_result(rnd, *drop, a.whole(e_AttributeType::OreDuplicationAmount)))
    proc("OreDuplication");
  // A SUPERBREAKER of 2 collects each result 3 times, 0 collects it once.
  node_loot::collect(*drop, a.whole(e_AttributeType::SUPERBREAKER) + 1, drops);
  hand_out(e_Goaltype::Mineral);
}

int Mining_Manager::f_NodeLevel(const Player_Data& p_Player) {
  return p_Player.m_LevelTool.size() > 5 ? p_Player.m_LevelTool[5] : 0;
}

}  // namespace game
