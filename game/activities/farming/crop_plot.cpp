/*
 * Grows, ripens and harvests the crops of one farm lot. Each frame the lot's f_Update advances the
 * shared timer, stores the lot in its record and then updates the slots, which show the stage they
 * were handed and run their own regrowth. A tap enters at f_NewHarvest, which pays once and lets
 * f_SickleContact gather the slots in reach; each gathered slot reports back through f_Harvest.
 * f_Activate has to come before the first f_Update for saved progress to count, because it binds
 * the record and makes the slots load.
 */
#include "game/activities/farming/crop_plot.h"

#include <cmath>
#include <cstdio>

#include "engine/log/log.h"

namespace game {

namespace {

std::string percent_text(float p_Value) {
  char buf[32];
  // Pads to four characters with one decimal: 7.5 becomes "07.5%" and 42 becomes "42.0%".
  std::snprintf(buf, sizeof buf, "%04.1f%%", p_Value);
  return buf;
}

}  // namespace

FarmField make_farm_field(int p_Lot, bool p_Locked) {
  FarmField f;
  f.m_Id = static_cast<float>(p_Lot);
  f.m_Lock = p_Locked;
  for (int i = 0; i < Crops_GameObject::kSlots; ++i) {
    IDCrops c;
    c.m_IDCrops = i;
    c.m_IdParentCropsCrops = p_Lot;
    f.m_ListCrops.push_back(c);
  }
  return f;
}

// ---------------------------------------------------------------- slot

void ID_Crops::f_Load(const IDCrops& p_Record) {
  // Only the slot's own progress is read here; the stage, the regrowth time and the regrow flag
  // are copied in from the lot by f_SetDataPlant.
  m_Ripe = p_Record.m_RipeCrops;
  m_Empety = p_Record.m_Empety;
  m_IdPlant = p_Record.m_IdPlant;
  m_SecondGrow = p_Record.m_SecondGrow;
  m_SecondTimer = p_Record.m_SecondTimer;
}

void ID_Crops::f_Write(IDCrops& p_Record) const {
  p_Record.m_IDCrops = m_ID;
  p_Record.m_IdParentCropsCrops = m_IdParentCrops;
  p_Record.m_IdPlant = m_IdPlant;
  p_Record.m_RipeCrops = m_Ripe;
  p_Record.m_Empety = m_Empety;
  p_Record.m_SecondTimer = m_SecondTimer;
  p_Record.m_SecondGrow = m_SecondGrow;
}

void ID_Crops::f_Update(Crops_GameObject& p_Lot, FarmHost& p_Host, float p_Dt) {
  IDCrops* record = nullptr;
  if (p_Lot.m_Record && m_ID < static_cast<int>(p_Lot.m_Record->m_ListCrops.size()))
    record = &p_Lot.m_Record->m_ListCrops[m_ID];
  // f_Activate runs f_SetDataPlant, which clears m_SecondGrow for a known plant, so the load has
  // to come after it. Later frames go the other way and write the slot's state, including taps
  // since the last frame, into the record.
  if (t_timer == 0) {
    // First frame after activation: take the saved state and the lot's catch-up.
    if (record) f_Load(*record);
    m_ReturnTime = p_Lot.m_ReturnTime;
    if (m_SecondGrow) m_SecondTimer += m_ReturnTime;
    t_timer = 1;
  } else if (record) {
    f_Write(*record);
  }

  if (m_Ripe) {
    m_ImageShown = true;
    m_ImageStage = m_IndexImage;
    m_RegrowDisplay = false;
    m_Empety = false;
    if (m_IndexImage == 3) {
      m_Sparkle = true;
      m_IsDone = true;
      // Ends the regrowth that set m_Ripe on an earlier frame.
      if (m_HarvesTime) m_SecondGrow = false;
    } else {
      m_IsDone = false;
    }
    // Double progress: ripe slots are gathered without a tap.
    if (p_Host.f_DoubleProgress() && m_IsDone && !m_Empety) f_BtnCropsSlot(p_Lot, p_Host);
  }

  if (m_SecondGrow) {
    m_RegrowDisplay = true;
    if (m_SecondTimer < 0) m_SecondTimer = 0;
    m_SecondTimer += p_Dt;
    // With a regrowth time of 60, 15 elapsed fills 0.25. A time of zero counts as full and sets
    // m_Ripe in this same call.
    m_RegrowFill = m_TimerHarves > 0 ? m_SecondTimer / m_TimerHarves : 1.0f;
    m_ImageShown = true;
    m_ImageStage = 2;
    if (m_SecondTimer >= m_TimerHarves) m_Ripe = true;
  }
}

void ID_Crops::f_NewHarvest(Crops_GameObject& p_Lot, FarmHost& p_Host) {
  if (!m_Pressable || !m_Shown) return;
  if (p_Lot.m_SizePlant <= 0) {
    p_Host.f_EmptyLotTapped(p_Lot.m_IdCrops);
    return;
  }
  if (!m_Ripe) return;
  if (!p_Host.f_SpendHarvestEnergy()) return;
  p_Host.f_AddFarmExp(1);
  if (m_Empety) {
    m_Sparkle = false;
    return;
  }
  p_Host.f_HarvestPose(p_Lot.m_IdCrops, m_ID);
  p_Host.f_HarvestSauce() -= 1;
  // The sickle's contact is resolved after the tap, with the lowered sauce counter.
  p_Lot.f_SickleContact(m_ID, p_Host);
}

void ID_Crops::f_BtnCropsSlot(Crops_GameObject& p_Lot, FarmHost& p_Host) {
  if (p_Lot.m_SizePlant <= 0 || !m_Ripe) return;
  if (m_Empety) {
    m_Sparkle = false;
    return;
  }
  const bool regrows = m_HarvesTime;
  p_Lot.f_Harvest(m_ID, p_Host);
  if (!regrows) m_ImageShown = false;
  m_Sparkle = false;
  // With m_Ripe off, a further contact stops at the first check, so one plant is gathered once.
  m_Ripe = false;
  m_Empety = true;
  m_IsDone = false;
  if (regrows) {
    m_SecondGrow = true;
    m_SecondTimer = 0;
    m_ImageShown = true;
    m_ImageStage = 2;
  }
}

// ---------------------------------------------------------------- lot

Crops_GameObject::Crops_GameObject() {
  for (int i = 0; i < kSlots; ++i) m_CropsSlot[i].m_ID = i;
}

// During the first login every crop takes 10 on the timer. An id without a plant definition keeps
// the current m_MaxTimer.
float Crops_GameObject::f_TimerRate(FarmHost& p_Host) const {
  if (p_Host.f_FirstLogin()) return 10.0f;
  auto plant = p_Host.f_FindPlant(m_IdPlant);
  return plant ? plant->m_Rate : m_MaxTimer;
}

void Crops_GameObject::f_Clear() {
  m_Timer = 0;
  m_SizePlant = 0;
  m_Planted = false;
  m_Ripe = false;
  m_HarvesTime = false;
  m_TimeHarvest = 0;
}

void Crops_GameObject::f_Activate(FarmField& p_Record, FarmHost& p_Host) {
  // The pointer is kept for every later write, so the record has to stay at this address while the
  // lot uses it.
  m_Record = &p_Record;
  f_Clear();
  m_SizePlant = p_Record.m_Amount;
  m_Locked = p_Record.m_Lock;
  m_IdPlant = p_Record.m_CropType;
  m_Planted = p_Record.m_Planted;
  m_Ripe = p_Record.m_Ripe;
  m_Timer = p_Record.m_Timer;
  m_MaxTimer = p_Record.m_MaxTimer;
  m_HarvesTime = p_Record.m_HarvesTime;
  m_TimeHarvest = p_Record.m_TimeHarvest;
  m_MultyAmount = p_Record.m_MultyAmount;
  m_IsTree = p_Record.m_IsTree;
  m_Offset = p_Record.m_Offset;
  if (p_Record.m_ListCrops.size() < static_cast<size_t>(kSlots)) {
    engine::log::warn("farm lot " + std::to_string(m_IdCrops) + ": slot records missing, added empty ones");
    FarmField fresh = make_farm_field(m_IdCrops, m_Locked);
    for (size_t i = p_Record.m_ListCrops.size(); i < fresh.m_ListCrops.size(); ++i)
      p_Record.m_ListCrops.push_back(fresh.m_ListCrops[i]);
  }
  // Must be read before anything writes the record, since f_WriteRecord overwrites m_LastTime. An
  // absence of 100 seconds counts as 200 under double progress. Regrowing slots add the same value
  // on their first update.
  m_ReturnTime = p_Host.f_GameClock() - p_Record.m_LastTime;
  if (p_Host.f_DoubleProgress()) m_ReturnTime *= 2;
  if (m_Planted) m_Timer += m_ReturnTime;
  for (auto& slot : m_CropsSlot) {
    slot.m_IdParentCrops = m_IdCrops;
    slot.t_timer = 0;
  }
  f_TreeLayout();
  // Hands the slots their regrow settings. A lot still growing gets its real stage from
  // f_ChangeImage in the next f_Update, before the slots are updated.
  f_SetDataPlant(3, p_Host);
}

void Crops_GameObject::f_Update(FarmHost& p_Host, float p_Dt) {
  float rate = f_TimerRate(p_Host);
  m_BarFill = rate > 0 ? m_Timer / rate : 1.0f;
  if (m_Planted) {
    m_MaxTimer = rate;
    if (m_Timer < m_MaxTimer) {
      if (m_Timer < 0) m_Timer = 0;
      m_Timer += p_Host.f_FirstLogin() ? 5 * p_Dt : p_Dt;
      m_TimerShown = true;
      // Adding a whole m_MaxTimer makes the ripeness check below succeed in this same frame.
      if (t_InstanGrow == 1) {
        m_Timer += m_MaxTimer;
        p_Host.f_InstaGrowPopup();
      }
      m_TimerText = percent_text(m_MaxTimer > 0 ? m_Timer / m_MaxTimer * 100 : 100);
    }
    // Clearing m_Planted makes later frames skip this whole block, so its f_SetDataPlant calls
    // stop before any slot regrows; they would wipe the regrowth otherwise.
    if (m_Timer >= m_MaxTimer && !m_Ripe) {
      for (auto& slot : m_CropsSlot) slot.m_Pressable = true;
      m_SizePlant = kSlots;
      m_Planted = false;
      m_Ripe = true;
      m_TimerShown = false;
    }
    f_ChangeImage(p_Host);
    // Comes after f_ChangeImage, which falls back to stage 0 past the full time; the call here
    // replaces that with stage 3.
    if (m_Timer >= m_MaxTimer) {
      m_TimerShown = false;
      t_InstanGrow = 0;
      f_SetDataPlant(3, p_Host);
    }
  }
  // Stamping the clock each frame makes m_LastTime the moment of the last update, from which
  // f_Activate and f_Return measure the absence.
  f_WriteRecord(p_Host.f_GameClock());

  if (!m_Locked) {
    if (m_IsChange) {
      for (int i = 0; i < kSlots; ++i) {
        m_CropsSlot[i].m_Shown = true;
        if (m_IsTree && i != kCentre) m_CropsSlot[i].m_ImageShown = false;
      }
    } else {
      f_TreeLayout();
    }
  }
  for (auto& slot : m_CropsSlot) slot.f_Update(*this, p_Host, p_Dt);
}

void Crops_GameObject::f_WriteRecord(float p_Clock) {
  if (!m_Record) return;
  FarmField& r = *m_Record;
  r.m_Id = static_cast<float>(m_IdCrops);
  r.m_Timer = m_Timer;
  r.m_MaxTimer = m_MaxTimer;
  r.m_Amount = m_SizePlant;
  r.m_CropType = m_IdPlant;
  r.m_Lock = m_Locked;
  r.m_Planted = m_Planted;
  r.m_Ripe = m_Ripe;
  r.m_LastTime = p_Clock;
  r.m_HarvesTime = m_HarvesTime;
  r.m_TimeHarvest = m_TimeHarvest;
  r.m_MultyAmount = m_MultyAmount;
  r.m_IsTree = m_IsTree;
  r.m_Offset = m_Offset;
}

void Crops_GameObject::f_ChangeImage(FarmHost& p_Host) {
  // With m_MaxTimer 40, q is 10: a timer of 15 gives stage 0, 25 gives 1 and 35 gives 2.
  const float q = m_MaxTimer * 0.25f;
  if (m_Timer > q) m_IndexImage = 0;
  if (m_Timer > 2 * q && m_Timer < 3 * q) m_IndexImage = 1;
  if (m_Timer > 3 * q && m_Timer < 4 * q) m_IndexImage = 2;
  f_SetDataPlant(m_IndexImage, p_Host);
}

// Resets regrowth in all slots, so a call on a lot with regrowing slots loses their progress. An
// unknown plant leaves the slots' plant data as it was.
void Crops_GameObject::f_SetDataPlant(int p_Stage, FarmHost& p_Host) {
  const bool known = p_Host.f_FindPlant(m_IdPlant).has_value();
  for (auto& slot : m_CropsSlot) {
    if (known) {
      slot.m_SecondTimer = 0;
      slot.m_SecondGrow = false;
      slot.m_RegrowDisplay = false;
      slot.m_Sparkle = false;
      slot.m_IdPlant = m_IdPlant;
      slot.m_IndexImage = p_Stage;
      slot.m_HarvesTime = m_HarvesTime;
      slot.m_TimerHarves = m_TimeHarvest;
    }
    if (m_Planted && m_Timer < m_MaxTimer) slot.m_Pressable = false;
  }
}

void Crops_GameObject::f_TreeLayout() {
  for (int i = 0; i < kSlots; ++i) {
    auto& slot = m_CropsSlot[i];
    if (m_IsTree && i != kCentre) {
      slot.m_Shown = false;
      slot.m_Ripe = false;
    } else {
      slot.m_Shown = true;
    }
  }
}

void Crops_GameObject::f_Plant(const SeedChoice& p_Seed, FarmHost& p_Host) {
  m_IsTree = p_Seed.m_Istree;
  f_Clear();
  m_IdPlant = p_Seed.m_Id;
  m_Offset = p_Seed.m_Offset;
  for (auto& slot : m_CropsSlot) {
    slot.m_Ripe = true;
    slot.m_Empety = false;
    slot.m_IdPlant = m_IdPlant;
  }
  // Runs after the loop, which marks all nine slots, so that a tree lot keeps only its centre
  // plant.
  f_TreeLayout();
  m_TimeHarvest = p_Seed.m_TimerHarves;
  m_HarvesTime = p_Seed.m_HarvesTime;
  m_MultyAmount = p_Seed.m_MultyAmount;
  m_MaxTimer = f_TimerRate(p_Host);
  m_Planted = true;
  f_SetDataPlant(0, p_Host);
  m_TimerShown = true;
  p_Host.f_SubtractSeed(m_IdPlant);
  p_Host.f_ChangeModeOff();
  t_InstanGrow = p_Host.f_RollInstaGrow() ? 1 : 0;
  // The record follows at once: the farm save below must not miss the new crop.
  f_WriteRecord(p_Host.f_GameClock());
  p_Host.f_SavePlane();
}

void Crops_GameObject::f_UnlockCrops(FarmHost& p_Host) {
  if (m_Locked) p_Host.f_LockedLotTapped(m_IdCrops);
  p_Host.f_PlaySound("click4");
}

void Crops_GameObject::f_Unlock() {
  m_Locked = false;
  if (m_Record) m_Record->m_Lock = false;
}

void Crops_GameObject::f_Harvest(int p_Slot, FarmHost& p_Host) {
  p_Host.f_PlaySound("Grass_2");
  // A regrowing lot keeps its plant count and is never cleared by harvesting; any other lot loses
  // one per gathered slot and is cleared at zero, free for a new seed.
  if (!m_HarvesTime) m_SizePlant -= 1;
  auto plant = p_Host.f_FindPlant(m_IdPlant);
  if (plant) {
    const int amount = p_Host.f_HarvestSauce() > 0 ? 2 * m_MultyAmount : m_MultyAmount;
    p_Host.f_AddDict(plant->m_LootName, amount);
    p_Host.f_StartDropItem();
  }
  if (!m_HarvesTime && m_SizePlant <= 0) f_Clear();
  f_WriteRecord(p_Host.f_GameClock());
}

void Crops_GameObject::f_SickleContact(int p_Slot, FarmHost& p_Host) {
  const float reach = p_Host.f_SickleReach();
  // Slot 4 is column 1, row 1. A reach of 1 from there touches slots 1, 3, 4, 5 and 7; the corners
  // lie 1.41 away. The small margin below absorbs rounding for a reach equal to a diagonal.
  const int cx = p_Slot % 3, cy = p_Slot / 3;
  for (int i = 0; i < kSlots; ++i) {
    auto& slot = m_CropsSlot[i];
    if (!slot.m_Shown) continue;
    const float dx = static_cast<float>(i % 3 - cx), dy = static_cast<float>(i / 3 - cy);
    if (std::sqrt(dx * dx + dy * dy) <= reach + 1e-4f) slot.f_BtnCropsSlot(*this, p_Host);
  }
}

void Crops_GameObject::f_AdsSpeed() {
  if (m_Planted) m_Timer += 0.2f * m_MaxTimer;
  for (auto& slot : m_CropsSlot)
    if (slot.m_SecondGrow) slot.m_SecondTimer += 0.2f * slot.m_TimerHarves;
}

void Crops_GameObject::f_Return(FarmHost& p_Host) {
  if (!m_Record) return;
  // The full time away on the game clock: crops grow as if the game had kept running.
  const float away = p_Host.f_GameClock() - m_Record->m_LastTime;
  // Unlike f_Activate, this adds the time undoubled, and to regrowing slots directly instead of
  // through m_ReturnTime. The next f_Update stamps the record again.
  if (m_Planted) {
    m_Timer += away;
    engine::log::info("Return Waktu " + std::to_string(away));
  }
  for (auto& slot : m_CropsSlot)
    if (slot.m_SecondGrow) slot.m_SecondTimer += away;
}

}  // namespace game
