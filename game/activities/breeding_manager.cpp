/*
 * Rolls loot for a collected creature from the table of its name and passes each item's name and
 * amount to the station on screen, which gathers them.
 */
#include "game/activities/breeding_manager.h"

#include "engine/engine.h"
#include "game/activities/breeding/breeding_station.h"

namespace game {

Breeding_Manager::Breeding_Manager(engine::Engine& engine, const Activity_Definitions& defs,
                                   const std::vector<LootDatabase_Scriptable>& items, Activity_Effects effects)
    : Activity_Manager(engine, defs, "Breeding", engine.content().exists(kLootFile) ? kLootFile : "", items,
                       effects) {}

Breeding_Manager::~Breeding_Manager() {
  // A station still loaded when the session ends goes after its manager.
  if (m_Area) m_Area->f_ForgetSession();
}

void Breeding_Manager::f_Action(const std::string& p_Name, e_DamageType p_DamageType) {
  LootMaster_Class* table = table_by_code(p_Name);
  if (!table) return;
  ResultDropPtr drop = table->f_GetLootDrop(engine_.random());
  // The roll is kept in t_ResultDrop even when it is null or no station is on screen; the
  // forwarding below needs both.
  t_ResultDrop = drop;
  if (!drop || !m_Area) return;
  for (const Result_Class& r : drop->m_Results)
    if (r.m_LootData) m_Area->f_AddDict(r.m_LootData->m_LootName, r.m_Amount);
}

}  // namespace game
