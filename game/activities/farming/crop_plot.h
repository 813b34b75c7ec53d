#pragma once
// A farm lot (`Crops_GameObject`): one growth timer for the whole lot and a 3 x 3 grid of
// crop slots (`ID_Crops`). The lot's logic depends only on the game clock, the plant
// definitions and the farm scene's services, reached through `FarmHost`.
#include <array>
#include <optional>
#include <string>

#include "game/persistence/field_records.h"

namespace game {

// What a lot needs to know about a plant.
struct PlantView {
  std::string m_LootName;
  float m_Rate = 0;  // growth time in seconds
};

// What a seed button hands to a lot when it is chosen.
struct SeedChoice {
  int m_Id = 0;               // plant id
  bool m_HarvesTime = false;  // the plant regrows
  float m_TimerHarves = 0;    // regrowth time in seconds
  int m_MultyAmount = 1;      // items per harvested slot
  bool m_Istree = false;
  float m_Offset = 0;
};

// The farm scene's services used by lots and slots (implemented by Crops_Manager).
class FarmHost {
 public:
  virtual ~FarmHost() = default;
  virtual float f_GameClock() const = 0;
  virtual bool f_FirstLogin() const = 0;
  virtual bool f_DoubleProgress() const = 0;
  virtual std::optional<PlantView> f_FindPlant(int p_Id) const = 0;
  // The harvest sauce counter (`m_HarvesauceIndex`).
  virtual int& f_HarvestSauce() = 0;
  // Energy gate of a harvesting tap: spends the cost and returns true, or refuses.
  virtual bool f_SpendHarvestEnergy() = 0;
  virtual void f_AddFarmExp(float p_Exp) = 0;
  // The sickle's reach on the 3 x 3 grid, in slot widths (by the farming tool level).
  virtual float f_SickleReach() const = 0;
  virtual void f_HarvestPose(int p_Lot, int p_Slot) = 0;
  virtual void f_AddDict(const std::string& p_Name, int p_Amount) = 0;
  virtual void f_StartDropItem() = 0;
  virtual void f_EmptyLotTapped(int p_Lot) = 0;
  virtual void f_LockedLotTapped(int p_Lot) = 0;
  virtual void f_SubtractSeed(int p_PlantId) = 0;
  virtual void f_ChangeModeOff() = 0;
  // Instant growth: true when the roll succeeds (only with farming mastery above 0).
  virtual bool f_RollInstaGrow() = 0;
  virtual void f_InstaGrowPopup() = 0;
  virtual void f_SavePlane() = 0;
  virtual void f_PlaySound(const std::string& p_Name) = 0;
};

class Crops_GameObject;

// One crop slot of a lot.
class ID_Crops {
 public:
  int m_ID = 0;
  int m_IdParentCrops = 0;
  int m_IdPlant = 0;
  bool m_Ripe = false;      // shows a plant
  int m_IndexImage = 0;
  bool m_Empety = false;    // harvested
  bool m_IsDone = false;    // the shown plant is at stage 3
  bool m_HarvesTime = false;
  float m_TimerHarves = 0;
  bool m_SecondGrow = false;
  float m_SecondTimer = 0;
  float m_ReturnTime = 0;
  int t_timer = 0;          // 0 until the record was loaded after activation
  // What the slot shows.
  bool m_Shown = true;          // the slot object (hidden off-centre on a tree lot)
  bool m_Pressable = true;      // its button
  bool m_ImageShown = false;
  int m_ImageStage = 0;         // stage picture shown
  bool m_Sparkle = false;
  bool m_RegrowDisplay = false;
  float m_RegrowFill = 0;

  void f_Update(Crops_GameObject& p_Lot, FarmHost& p_Host, float p_Dt);
  // The harvesting tap on this slot.
  void f_NewHarvest(Crops_GameObject& p_Lot, FarmHost& p_Host);
  // The sickle touched this slot.
  void f_BtnCropsSlot(Crops_GameObject& p_Lot, FarmHost& p_Host);
  void f_Load(const IDCrops& p_Record);
  void f_Write(IDCrops& p_Record) const;
};

class Crops_GameObject {
 public:
  static constexpr int kSlots = 9;
  static constexpr int kCentre = 4;

  int m_IdCrops = 0;
  std::array<ID_Crops, kSlots> m_CropsSlot;
  bool m_Locked = true;
  bool m_Planted = false;
  bool m_Ripe = false;
  int m_IdPlant = 0;
  float m_Timer = 0;
  float m_MaxTimer = 0;
  int m_SizePlant = 0;
  bool m_HarvesTime = false;
  float m_TimeHarvest = 0;
  int m_MultyAmount = 0;
  bool m_IsTree = false;
  float m_Offset = 0;
  int m_IndexImage = 0;
  float m_ReturnTime = 0;
  int t_InstanGrow = 0;
  bool m_IsTutorial = false;
  bool m_IsChange = false;  // mirrors the manager's change mode for the display
  // What the lot shows.
  bool m_TimerShown = false;
  float m_BarFill = 0;
  std::string m_TimerText;

  // The lot's saved record (at index m_IdCrops of the farm fields); written every frame.
  FarmField* m_Record = nullptr;

  Crops_GameObject();
  // Scene entry: loads the record and applies the catch-up since it was last written.
  void f_Activate(FarmField& p_Record, FarmHost& p_Host);
  void f_Update(FarmHost& p_Host, float p_Dt);
  void f_Plant(const SeedChoice& p_Seed, FarmHost& p_Host);
  void f_UnlockCrops(FarmHost& p_Host);
  void f_Harvest(int p_Slot, FarmHost& p_Host);
  // Watched speed-up advertisement: 20% of the growth and of every regrowth.
  void f_AdsSpeed();
  // Resume from a pause: adds the full game-clock time since the record was written.
  void f_Return(FarmHost& p_Host);
  // Called by the manager when the lot is bought.
  void f_Unlock();

  float f_TimerRate(FarmHost& p_Host) const;
  void f_ChangeImage(FarmHost& p_Host);
  void f_SetDataPlant(int p_Stage, FarmHost& p_Host);
  void f_TreeLayout();
  void f_Clear();
  void f_WriteRecord(float p_Clock);
  // Slots touched by the sickle placed on slot p_Slot.
  void f_SickleContact(int p_Slot, FarmHost& p_Host);
};

// A fresh lot record with its nine slot records.
FarmField make_farm_field(int p_Lot, bool p_Locked);

}  // namespace game
