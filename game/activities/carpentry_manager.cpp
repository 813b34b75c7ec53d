/*
 * Turns a felled tree into experience and wood: one loot roll is altered in turn by duplication
 * and plank conversion, then gathered in the collector and handed out.
 */
#include "game/activities/carpentry_manager.h"

#include "engine/engine.h"
#include "game/activities/node_loot.h"
#include "game/activities/player_attribute.h"

namespace game {

void Carpentry_Manager::f_Action(const std::string& p_Name, e_DamageType p_DamageType) {
  gain_experience();
  c_TempItemDrop& drops = collector();
  LootMaster_Class* table = table_by_code(p_Name);
  // Cleared before the table check, so an unknown name still gives experience but leaves no
  // earlier items in the collector.
  drops.m_TempItemDrop.clear();
  if (!table) return;
  const PlayerAttribute& a = attributes_;
  auto& rnd = engine_.random();
  ResultDropPtr drop = table->f_GetLootDrop(rnd, a.whole(e_AttributeType::CarpentryDrop));
  t_ResultDrop = drop;
  if (!drop) return;
  if (node_loot::roll(rnd, a.f_GetFinalAttribute(e_AttributeType::WoodDuplicationChance)) &&
      node_loot::add_to_random_result(rnd, *drop, a.whole(e_AttributeType::WoodDuplicationAmount)))
    proc("WoodDuplication");
  for (Result_Class& r : drop->m_Results) {
    // Each result has its own roll, so one drop can mix converted and unconverted items.
    if (!node_loot::roll(rnd, a.f_GetFinalAttribute(e_AttributeType::CHANCELOGPLANK))) continue;
    if (r.m_LootData && r.m_LootData->m_TransformItem) r.m_LootData = r.m_LootData->m_TransformItem;
    proc("PrecisiveCut");
  }
  // With AXEPLODE at 0 this passes 1, at 2 it passes 3.
  node_loot::collect(*drop, a.whole(e_AttributeType::AXEPLODE) + 1, drops);
  hand_out(e_Goaltype::Logs);
}

}  // namespace game
