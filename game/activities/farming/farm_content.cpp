/*
 * Reads the farm and breeding layouts from JSON into plain definitions and tops up the player's
 * saved records to match. Both loaders start from the struct defaults, replace what the file
 * gives, and throw ContentError at the first bad entry, so a returned definition has passed all
 * checks. The fill functions run on the loaded counts and only append.
 */
#include "game/activities/farming/farm_content.h"

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "game/activities/breeding/breeding_pen.h"

namespace game {

using engine::optional_field;

// Fields left out keep the struct's defaults, for example 12 lots. Ranges are checked after
// reading, so defaults and authored values meet the same rules.
FarmDefinition FarmDefinition::load(const engine::Content& content) {
  FarmDefinition def;
  const nlohmann::json j = content.load(kFile);
  if (!j.is_object()) throw engine::ContentError(kFile, "", "must be an object");
  def.lots = optional_field<int>(j, "lots", def.lots, kFile, "");
  def.sickle_reach = optional_field<std::vector<float>>(j, "sickle_reach", def.sickle_reach, kFile, "");
  def.skins = optional_field<std::vector<std::string>>(j, "skins", def.skins, kFile, "");
  if (def.lots <= 0) throw engine::ContentError(kFile, "lots", "at least one lot is needed");
  if (def.sickle_reach.empty()) throw engine::ContentError(kFile, "sickle_reach", "empty");
  for (const auto& s : engine::optional_list(j, "seeds", kFile, "")) {
    // Label for error messages, built before the id is validated. dump() also copes with an id of
    // the wrong type, and a missing one reads "seed 0".
    const std::string name = "seed " + (engine::has_field(s, "plant") ? s.at("plant").dump() : "0");
    SeedChoice seed;
    seed.m_Id = engine::require<int>(s, "plant", kFile, name);
    seed.m_HarvesTime = optional_field<bool>(s, "regrows", false, kFile, name);
    seed.m_TimerHarves = optional_field<float>(s, "regrow_time", 0.0f, kFile, name);
    seed.m_Istree = optional_field<bool>(s, "tree", false, kFile, name);
    seed.m_Offset = optional_field<float>(s, "offset", 0.0f, kFile, name);
    // Only regrowing plants need a time; for others a missing regrow_time stays 0.
    if (seed.m_HarvesTime && seed.m_TimerHarves <= 0)
      throw engine::ContentError(kFile, name, "a regrowing plant needs a regrow_time above 0");
    // Compares with the seeds accepted so far, as the bar has one button per plant.
    for (const auto& other : def.seeds)
      if (other.m_Id == seed.m_Id) throw engine::ContentError(kFile, name, "plant listed twice");
    def.seeds.push_back(seed);
  }
  return def;
}

// Same pattern as the farm loader, with a name, a kind and a spawn time required for each parent.
BreedingDefinition BreedingDefinition::load(const engine::Content& content) {
  BreedingDefinition def;
  const nlohmann::json j = content.load(kFile);
  if (!j.is_object()) throw engine::ContentError(kFile, "", "must be an object");
  def.pens = optional_field<int>(j, "pens", def.pens, kFile, "");
  if (def.pens <= 0) throw engine::ContentError(kFile, "pens", "at least one pen is needed");
  for (const auto& p : engine::optional_list(j, "parents", kFile, "")) {
    MobParentDefinition m;
    // A missing name or one that isn't a string shows as "?" here, and the require below then
    // throws.
    const std::string name = engine::has_field(p, "name") && p.at("name").is_string() ? p.at("name").get<std::string>() : "?";
    m.m_NameID = engine::require<std::string>(p, "name", kFile, name);
    m.m_IDTypeMob = engine::require<int>(p, "kind", kFile, name);
    m.m_SpawnTimer = engine::require<int>(p, "spawn_time", kFile, name);
    m.m_Image = optional_field<std::string>(p, "image", "", kFile, name);
    if (m.m_IDTypeMob <= 0) throw engine::ContentError(kFile, name, "kind ids start at 1");
    if (m.m_SpawnTimer <= 0) throw engine::ContentError(kFile, name, "spawn_time must be above 0");
    // Name and kind must each be unique, since either one alone identifies a creature.
    for (const auto& other : def.parents)
      if (other.m_NameID == m.m_NameID || other.m_IDTypeMob == m.m_IDTypeMob)
        throw engine::ContentError(kFile, name, "kind listed twice");
    def.parents.push_back(m);
  }
  return def;
}

// Starts at the current size, so saved records stay untouched: 9 records and 12 lots add locked
// records 9, 10 and 11. A list longer than p_Lots isn't shortened.
void f_FillFarmFields(std::vector<FarmField>& p_Fields, int p_Lots) {
  for (int i = static_cast<int>(p_Fields.size()); i < p_Lots; ++i) p_Fields.push_back(make_farm_field(i, true));
}

// Same rule for pens: only missing records are added, locked, with their index as id.
void f_FillBreedingFields(std::vector<BreedingField>& p_Fields, int p_Pens) {
  for (int i = static_cast<int>(p_Fields.size()); i < p_Pens; ++i) p_Fields.push_back(make_breeding_field(i, true));
}

}  // namespace game
