/*
 * Turns one landed fish into experience, a random draw from the bait level's table, a weight and a
 * delayed hand-out to the game. f_Action queues the drawn catches in waiting_ and starts one
 * routine for each, which later pops the oldest entry. f_HandOutNow empties the queue without
 * waiting. An area on screen is optional: without one, catches are still drawn and queued.
 */
#include "game/activities/fishing_manager.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "game/activities/activity_session.h"
#include "game/activities/fishing.h"
#include "game/activities/player_attribute.h"
#include "game/core/game_manager.h"

namespace game {

Fishing_Manager::Fishing_Manager(engine::Engine& engine, const Activity_Definitions& defs,
                                 const std::vector<LootDatabase_Scriptable>& items, Activity_Collaborators with)
    : Activity_Manager(engine, defs, "Fishing", kLootFile, items, {with.buffs, with.session}),
      with_(with),
      routines_(engine.loop()) {}

// Catches still in waiting_ are not handed out here, so f_HandOutNow has to run earlier if they
// are to count.
Fishing_Manager::~Fishing_Manager() {
  // An area still loaded when the session ends goes after its manager.
  if (m_Area) m_Area->f_ForgetSession();
}

void Fishing_Manager::f_RodFilter(ResultDrop_Class& p_Drop, int p_Rod) {
  if (p_Rod >= 3) return;
  const e_Rarity limit = p_Rod <= 0 ? e_Rarity::RARE : p_Rod == 1 ? e_Rarity::EPIC : e_Rarity::LEGENDARY;
  auto& r = p_Drop.m_Results;
  // Runs from the last index down to 1, so an erase never shifts an entry still to be checked, and
  // an empty list ends at once.
  for (size_t i = r.size(); i-- > 1;)
    if (r[i].m_LootData && r[i].m_LootData->m_Rarity >= limit) r.erase(r.begin() + static_cast<long>(i));
}

int Fishing_Manager::f_Weight(const LootDatabase_Scriptable& p_Item) {
  // A step of 0 or less would divide by zero: such a fish weighs in steps of 1.
  const int step = p_Item.m_WeightMultiplier > 0 ? p_Item.m_WeightMultiplier : 1;
  t_WeightMultiplierMin = p_Item.m_minWeight / step;
  t_WeightMultiplierMax = p_Item.m_maxWeight / step;
  // With bounds 200 and 1000 and a step of 100 this draws 2 to 10, the + 1 keeping 10 reachable,
  // so 200 to 1000.
  return engine_.random().range(t_WeightMultiplierMin, t_WeightMultiplierMax + 1) * step;
}

void Fishing_Manager::f_Action(const std::string& p_Name, e_DamageType p_DamageType) {
  gain_experience();
  const PlayerAttribute* a = &with_.attributes;
  const int bait = a->whole(e_AttributeType::BAITLEVEL);
  LootMaster_Class* table = table_by_index(bait);
  if (!table) {
    engine::log::error("no fishing loot table for bait level " + std::to_string(bait));
    return;
  }
  ResultDropPtr drop = table->f_GetLootDrop(engine_.random());
  t_ResultDrop = drop;
  if (!drop) return;
  f_RodFilter(*drop, a->whole(e_AttributeType::FISHINGRODLEVEL));
  for (const Result_Class& r : drop->m_Results) {
    if (!r.m_LootData) continue;
    t_Weight = f_Weight(*r.m_LootData);
    const int c = static_cast<int>(std::floor(a->f_GetFinalAttribute(e_AttributeType::FatFishChance)));
    if (engine_.random().range(0, 101) < c) {
      t_Weight *= a->whole(e_AttributeType::FatFishMultiplier);
      with_.session.popup("FatFish", 2.3f);
      if (m_Area) m_Area->f_Effect(0.5f);
    }
    if (m_Area) m_Area->m_NameFish = r.m_LootData->m_LootName;
    waiting_.push_back({r.m_LootData->m_LootName, r.m_Amount, t_Weight});
    routines_.start(f_HandOut());
  }
}

engine::Routine Fishing_Manager::f_HandOut() {
  co_await engine::wait(kHandOutDelay);
  f_HandOutFirst();
}

void Fishing_Manager::f_HandOutFirst() {
  if (waiting_.empty()) return;
  const Catch c = waiting_.front();
  // Removed before the call, so a nested hand-out cannot deliver it twice; c is a copy because the
  // erase destroys the entry.
  waiting_.erase(waiting_.begin());
  with_.game.f_ItemDrops(kHandOutAt, c.name, e_Goaltype::Fish, c.amount, c.weight);
}

void Fishing_Manager::f_HandOutNow() {
  // A leftover timer would otherwise pop a catch queued later before its own delay was over.
  routines_.stop_all();
  while (!waiting_.empty()) f_HandOutFirst();
}

}  // namespace game
