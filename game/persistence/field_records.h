#pragma once
// The per-lot and per-pen records kept in the player state and stored in the farm and
// breeding save sections. Farm lots and pens rewrite them from their live state.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/widget.h"

namespace game {

// One crop of a farm lot.
struct IDCrops {
  engine::Color m_ColorCrops{0, 0, 0, 0};  // never changed by the game
  int32_t m_IDCrops = 0;                   // index of the crop within the lot
  int32_t m_IdParentCropsCrops = 0;        // index of the lot
  int32_t m_IdPlant = 0;
  bool m_RipeCrops = false;
  bool m_Empety = false;
  float m_SecondTimer = 0;
  bool m_SecondGrow = false;
};

// One farm lot.
struct FarmField {
  float m_Id = 0;
  float m_Timer = 0;
  float m_MaxTimer = 0;
  int32_t m_Amount = 0;  // harvestable slots left: 0 while empty or growing, 9 when ripe
  int32_t m_CropType = 0;
  bool m_Lock = true;  // not bought yet
  bool m_Planted = false;
  bool m_Ripe = false;
  float m_LastTime = 0;  // game clock at the last refresh
  bool m_HarvesTime = false;
  float m_TimeHarvest = 0;
  std::vector<IDCrops> m_ListCrops;
  int32_t m_MultyAmount = 0;
  bool m_IsTree = false;
  float m_Offset = 0;
};

// One breeding pen.
struct BreedingField {
  float m_Id = 0;
  std::string m_IDName;  // creature kind, also the loot code of its produce
  float m_Timer = 0;
  int32_t m_Amount = 0;
  int32_t m_MobType = 0;
  std::string m_Image;  // sprite of the parent creature
  bool m_Unlock = true;  // true while the pen is still locked
  float m_LastTime = 0;
  int32_t m_SpawnTimer = 0;
  int32_t m_StackMob = 0;
};

}  // namespace game
