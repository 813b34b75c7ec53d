#pragma once
// The authored layout of the farm and breeding areas: how many lots and pens there are,
// the seed buttons' regrowth and tree settings, the sickle's reach per tool level and the
// creature kinds. Bad data raises engine::ContentError naming the file and entry.
#include <string>
#include <vector>

#include "game/activities/farming/crop_plot.h"

namespace engine {
class Content;
}

namespace game {

struct FarmDefinition {
  static constexpr const char* kFile = "farming/farm.json";
  int lots = 12;
  std::vector<float> sickle_reach{0};          // by farming tool level, in slot widths
  std::vector<std::string> skins{"default"};  // the farmer's skins by tool level
  std::vector<SeedChoice> seeds;              // one seed button per plant
  static FarmDefinition load(const engine::Content& content);
};

// One creature kind (`MobParent`'s authored values).
struct MobParentDefinition {
  std::string m_NameID;  // kind name: loot code of its table and name of its animation
  int m_IDTypeMob = 0;   // side item id of the parent creature (kind mob), 1-based
  std::string m_Image;
  int m_SpawnTimer = 60;  // seconds per breeding cycle
};

struct BreedingDefinition {
  static constexpr const char* kFile = "breeding/breeding.json";
  int pens = 8;
  std::vector<MobParentDefinition> parents;
  static BreedingDefinition load(const engine::Content& content);
};

// The starting records: every lot and pen locked, nine slot records per lot. Lists that
// are shorter (a save from a smaller farm) get the missing entries.
void f_FillFarmFields(std::vector<FarmField>& p_Fields, int p_Lots);
void f_FillBreedingFields(std::vector<BreedingField>& p_Fields, int p_Pens);

}  // namespace game
