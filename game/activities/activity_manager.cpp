/*
 * Runs one activity: it loads the mastery, tools and loot tables once, then passes skill use, tool
 * upgrades and experience on to them. Buffs go to the shared Buff_Manager, while level-up notices
 * and the mirror into the player state go through the session. t_Index remembers the last loot
 * table picked, which later lookups fall back on.
 */
#include "game/activities/activity_manager.h"

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/engine.h"
#include "game/activities/activity_content.h"
#include "game/activities/activity_session.h"

namespace game {

Activity_Manager* Activity_Manager::m_Instance = nullptr;

Activity_Manager::Activity_Manager(engine::Engine& engine, const Activity_Definitions& defs, const std::string& activity,
                                   const std::string& loot_file, const std::vector<LootDatabase_Scriptable>& items,
                                   Activity_Effects effects)
    : engine_(engine), effects_(effects), activity_(activity) {
  load_mastery(engine.content(), activity, defs, m_Mastery, m_Tools);
  if (!loot_file.empty()) {
    const nlohmann::json tables = engine.content().load(loot_file);
    if (!tables.is_array()) throw engine::ContentError(loot_file, "", "must be a list of loot tables");
    for (const auto& t : tables) m_LootDrops.push_back(LootMaster_Class::from_json(t, items, loot_file));
    for (auto& t : m_LootDrops) t.f_Start();
  }
  // The callback captures this, so the manager must stay at one address while connected.
  fixed_ = engine.loop().on_fixed_update([this](float step) { m_Mastery.f_CalculateSkillCooldown(step); });
}

Activity_Manager::~Activity_Manager() {
  // Destroying a manager that is not the current one must leave the pointer alone.
  if (m_Instance == this) m_Instance = nullptr;
}

void Activity_Manager::f_UseSkill(const std::string& p_SkillID) {
  for (auto& skill : m_Mastery.m_Skills)
    if (skill.m_SkillData && skill.m_SkillData->m_SkillID == p_SkillID) skill.f_UseSkill(effects_.buffs);
}

void Activity_Manager::f_UpgradeTools(int p_Index) {
  if (p_Index >= 0 && p_Index < static_cast<int>(m_Tools.size())) m_Tools[p_Index].f_Upgrade(effects_.buffs);
}

void Activity_Manager::f_GainExperience(float p_Exp) {
  // One notice request is made per counted level-up. The mirror below follows even without one,
  // because the experience has changed.
  for (int leveled = m_Mastery.f_CalculateExp(effects_.buffs, p_Exp); leveled > 0; --leveled)
    effects_.session.f_LevelUpPopUP();
  effects_.session.f_PlayerLevel();
}

void Activity_Manager::gain_experience() {
  f_GainExperience(1);
  m_Mastery.f_BuffPasif(effects_.buffs);
}

LootMaster_Class* Activity_Manager::table_by_code(const std::string& code) {
  for (size_t i = 0; i < m_LootDrops.size(); ++i) {
    if (m_LootDrops[i].m_LootCode == code) {
      t_Index = static_cast<int>(i);
      return &m_LootDrops[i];
    }
  }
  // Unknown code: with t_Index 2 this returns table 2, with -1 table 0, and with no tables
  // nullptr.
  return table_by_index(t_Index < 0 ? 0 : t_Index);
}

LootMaster_Class* Activity_Manager::table_by_index(int index) {
  if (index < 0 || index >= static_cast<int>(m_LootDrops.size())) return nullptr;
  t_Index = index;
  return &m_LootDrops[index];
}

}  // namespace game
