#include "game/activities/farming/farm_content.h"

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "game/activities/breeding/breeding_pen.h"

namespace game {

namespace {

template <class T>
T get(const nlohmann::json& j, const char* key, T fallback) {
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? fallback : it->get<T>();
}

}  // namespace

FarmDefinition FarmDefinition::load(const engine::Content& content) {
  FarmDefinition def;
  const nlohmann::json j = content.load(kFile);
  try {
    def.lots = get<int>(j, "lots", def.lots);
    def.sickle_reach = get<std::vector<float>>(j, "sickle_reach", def.sickle_reach);
    def.skins = get<std::vector<std::string>>(j, "skins", def.skins);
  } catch (const nlohmann::json::exception& e) {
    throw engine::ContentError(kFile, "", e.what());
  }
  if (def.lots <= 0) throw engine::ContentError(kFile, "lots", "at least one lot is needed");
  if (def.sickle_reach.empty()) throw engine::ContentError(kFile, "sickle_reach", "empty");
  for (const auto& s : j.value("seeds", nlohmann::json::array())) {
    const std::string name = "seed " + s.value("plant", nlohmann::json(0)).dump();
    SeedChoice seed;
    seed.m_Id = engine::require<int>(s, "plant", kFile, name);
    try {
      seed.m_HarvesTime = get<bool>(s, "regrows", false);
      seed.m_TimerHarves = get<float>(s, "regrow_time", 0.0f);
      seed.m_Istree = get<bool>(s, "tree", false);
      seed.m_Offset = get<float>(s, "offset", 0.0f);
    } catch (const nlohmann::json::exception& e) {
      throw engine::ContentError(kFile, name, e.what());
    }
    if (seed.m_HarvesTime && seed.m_TimerHarves <= 0)
      throw engine::ContentError(kFile, name, "a regrowing plant needs a regrow_time above 0");
    for (const auto& other : def.seeds)
      if (other.m_Id == seed.m_Id) throw engine::ContentError(kFile, name, "plant listed twice");
    def.seeds.push_back(seed);
  }
  return def;
}

BreedingDefinition BreedingDefinition::load(const engine::Content& content) {
  BreedingDefinition def;
  const nlohmann::json j = content.load(kFile);
  def.pens = j.value("pens", def.pens);
  if (def.pens <= 0) throw engine::ContentError(kFile, "pens", "at least one pen is needed");
  for (const auto& p : j.value("parents", nlohmann::json::array())) {
    MobParentDefinition m;
    const std::string name = p.value("name", std::string("?"));
    m.m_NameID = engine::require<std::string>(p, "name", kFile, name);
    m.m_IDTypeMob = engine::require<int>(p, "kind", kFile, name);
    m.m_SpawnTimer = engine::require<int>(p, "spawn_time", kFile, name);
    m.m_Image = p.value("image", std::string());
    if (m.m_IDTypeMob <= 0) throw engine::ContentError(kFile, name, "kind ids start at 1");
    if (m.m_SpawnTimer <= 0) throw engine::ContentError(kFile, name, "spawn_time must be above 0");
    for (const auto& other : def.parents)
      if (other.m_NameID == m.m_NameID || other.m_IDTypeMob == m.m_IDTypeMob)
        throw engine::ContentError(kFile, name, "kind listed twice");
    def.parents.push_back(m);
  }
  return def;
}

void f_FillFarmFields(std::vector<FarmField>& p_Fields, int p_Lots) {
  for (int i = static_cast<int>(p_Fields.size()); i < p_Lots; ++i) p_Fields.push_back(make_farm_field(i, true));
}

void f_FillBreedingFields(std::vector<BreedingField>& p_Fields, int p_Pens) {
  for (int i = static_cast<int>(p_Fields.size()); i < p_Pens; ++i) p_Fields.push_back(make_breeding_field(i, true));
}

}  // namespace game
