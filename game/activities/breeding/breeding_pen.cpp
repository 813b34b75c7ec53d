/*
 * Simulates one breeding pen: time adds creatures, taps remove them and turn them into loot
 * through the host. `f_Activate` binds the pen to its saved record and credits the time away,
 * `f_Update` then advances it each frame and writes the state back, so the record's clock stays
 * close to the present. `f_TouchNode` leads through `f_Kill` to `f_OnKill`, where the loot draws
 * happen. The pen keeps a plain pointer to the record, which must outlive its use here.
 */
#include "game/activities/breeding/breeding_pen.h"

#include <algorithm>
#include <cmath>

namespace game {

BreedingField make_breeding_field(int p_Pen, bool p_Locked) {
  BreedingField f;
  f.m_Id = static_cast<float>(p_Pen);
  // `m_Unlock` holds true for a locked pen, the reverse of its name; `f_Activate` and
  // `f_WriteRecord` read and write it the same way.
  f.m_Unlock = p_Locked;
  return f;
}

void BreedingGameObject::f_Activate(BreedingField& p_Record, BreedingHost& p_Host) {
  m_Record = &p_Record;
  m_NodeName = p_Record.m_IDName;
  m_MobSize = p_Record.m_Amount;
  m_Locked = p_Record.m_Unlock;
  m_Timer = p_Record.m_Timer;
  m_TypeMob = p_Record.m_MobType;
  m_MaxTimer = p_Record.m_SpawnTimer;
  m_StackMob = p_Record.m_StackMob;
  m_Image = p_Record.m_Image;
  // Elapsed time is multiplied by the parents before it is divided into cycles. With 90 seconds
  // away, 3 parents and a 60 second cycle, 270 / 60 gives 4 creatures, or 8 under double progress.
  m_ReturnTime = (p_Host.f_GameClock() - p_Record.m_LastTime) * static_cast<float>(m_StackMob);
  m_PreTypemob = m_TypeMob;
  // A record without a cycle length breeds nothing (no division by zero).
  if (m_TypeMob != 0 && m_MaxTimer > 0) {
    int n = static_cast<int>(m_ReturnTime) / m_MaxTimer;
    m_Timer = std::floor(m_ReturnTime / static_cast<float>(m_MaxTimer));
    if (p_Host.f_DoubleProgress()) n *= 2;
    m_MobSize += n;
    if (n != 0) f_GainNotice(std::to_string(n));
  }
  m_Tdelay = 0.3f;
  m_Delay = 0;
  f_UpdateDisplay(p_Host);
}

// Call it after `m_MobSize` has been raised, because it also applies the cap: 495 + 10 = 505 is
// cut to 500 and the text becomes the full notice.
void BreedingGameObject::f_GainNotice(const std::string& p_Text) {
  m_MobSizeOffline = "+" + p_Text;
  if (m_MobSize >= kMaxMobs) {
    m_MobSize = kMaxMobs;
    m_MobSizeOffline = kFullNotice;
  }
  m_NoticeTimer = 1.0f;
}

void BreedingGameObject::f_StopRoutines() {
  m_NoticeTimer = -1;
  m_AttackTimer = -1;
}

void BreedingGameObject::f_UpdateDisplay(BreedingHost& p_Host) {
  if (m_MobSize > 0) {
    m_ShownKind = m_NodeName;
    m_MobSizeText = std::to_string(m_MobSize);
  } else {
    m_ShownKind.clear();
    m_MobSizeText.clear();
    m_StackMobText.clear();
  }
  if (m_TypeMob != 0) {
    // The cycle length follows the current definition of the kind; the value from the record stays
    // in use only when the host knows no such kind.
    if (auto spawn = p_Host.f_SpawnTimer(m_NodeName)) m_MaxTimer = *spawn;
    m_StackMobText = m_StackMob > 0 ? "X" + std::to_string(m_StackMob) : "";
  }
}

void BreedingGameObject::f_Update(BreedingHost& p_Host, float p_Dt) {
  if (m_Locked) {
    m_DoorShown = false;
    return;
  }
  f_UpdateDisplay(p_Host);
  const bool tutorial = p_Host.f_FirstLogin();
  // Breeding runs twenty times faster during the first login, so a 60 second cycle takes 3
  // seconds.
  m_Timer += tutorial ? 20 * p_Dt : p_Dt;
  // A cycle of 0 or less (a kind without a breeding time) breeds nothing.
  if (m_MaxTimer > 0 && m_Timer >= static_cast<float>(m_MaxTimer) && m_TypeMob != 0) {
    m_MobSize += m_StackMob;
    if (tutorial) {
      // With 8 waiting and 3 parents the sum 11 is cut to 10.
      if (m_MobSize > 9) m_MobSize = kTutorialMaxMobs;
    } else if (m_MobSize >= kMaxMobs) {
      m_MobSize = kMaxMobs;
    }
    // The surplus is dropped, so one frame completes at most one cycle however long it was.
    m_Timer = 0;
  }
  // Stamping the clock each frame makes the record's time the start of any later absence, which
  // `f_Activate` and `f_Return` measure from.
  f_WriteRecord(p_Host.f_GameClock());
  m_DoorShown = true;
  // Double progress collects all but one creature without a tap and without spending energy.
  if (p_Host.f_DoubleProgress() && m_MobSize > 1) f_OnKill(m_MobSize - 1, m_NodeName, p_Host);
  if (m_Delay >= 0) m_Delay -= p_Dt;
  if (m_NoticeTimer >= 0) {
    m_NoticeTimer -= p_Dt;
    if (m_NoticeTimer < 0) {
      m_MobSizeOffline.clear();
      f_StopRoutines();
    }
  }
  if (m_AttackTimer >= 0) {
    m_AttackTimer -= p_Dt;
    if (m_AttackTimer < 0) m_AttackPlaying = false;
  }
}

void BreedingGameObject::f_WriteRecord(float p_Clock) {
  if (!m_Record) return;
  BreedingField& r = *m_Record;
  r.m_Unlock = m_Locked;
  r.m_Timer = m_Timer;
  r.m_Amount = m_MobSize;
  r.m_MobType = m_TypeMob;
  r.m_Id = static_cast<float>(m_ID);
  r.m_Image = m_Image;
  r.m_IDName = m_NodeName;
  r.m_LastTime = p_Clock;
  r.m_SpawnTimer = m_MaxTimer;
  r.m_StackMob = m_StackMob;
}

// The order of tests matters: an open bar for changing parents takes the tap first, then a locked
// pen, then a stocked one, and last an empty one.
void BreedingGameObject::f_TouchNode(BreedingHost& p_Host) {
  if (p_Host.f_ParentBarFromChange()) {
    p_Host.f_DisplayeParent();
    return;
  }
  if (m_Locked) {
    p_Host.f_LockedPenTapped(m_ID);
  } else if (m_TypeMob != 0) {
    if (!p_Host.f_PenEnergyOk()) {
      // the host vibrates and opens the out-of-energy offer
    } else if (m_MobSize > 0 && m_Delay <= 0) {
      // Blocks further collecting until `f_Update` has counted the delay down to zero.
      m_Delay = m_Tdelay;
      m_MobSizeOffline.clear();
      f_Kill(p_Host);
      p_Host.f_SpendPenEnergy();
      f_StopRoutines();
      p_Host.f_DropItem(m_ID);
      // Set after `f_StopRoutines`, which would otherwise cancel the new timer.
      m_AttackPlaying = true;
      m_AttackTimer = 1.2f;
    }
  } else {
    p_Host.f_EmptyPenTapped(m_ID);
  }
  p_Host.f_DisplayeParent();
}

void BreedingGameObject::f_Kill(BreedingHost& p_Host) {
  f_UpdateDisplay(p_Host);
  // A reference to the host's flag, so a bonus won on one pen is used up by the next collection on
  // whichever pen that is.
  bool& instant = p_Host.f_InstantKill();
  if (!instant) {
    p_Host.f_HammerTrigger(m_ID, p_Host.f_BreedingToolLevel() > 3 ? "hummer2" : "hummer");
    f_OnKill(p_Host.f_SizeKillMobs(), m_NodeName, p_Host);
    const int p = p_Host.f_MiningToolLevel() + 10;
    // The draw is 0 to 99, so the chance is `p` percent: at tool level 5, `p` is 15 and the draws
    // 85 to 99 win. The next collection then takes a double batch.
    if (p_Host.f_RandomInt(0, 100) >= 100 - p) instant = true;
  } else {
    f_OnKill(2 * p_Host.f_SizeKillMobs(), m_NodeName, p_Host);
    instant = false;
  }
}

// Each creature is one sound and one loot draw, and the loop ends early when the pen runs empty,
// so a batch larger than the stock is harmless.
void BreedingGameObject::f_OnKill(int p_Amount, const std::string& p_Name, BreedingHost& p_Host) {
  for (int i = 0; i < p_Amount; ++i) {
    if (m_MobSize <= 0 || m_Locked) break;
    p_Host.f_PlaySound("Mud");
    p_Host.f_Action(p_Name);
    m_MobSize = std::max(0, m_MobSize - 1);
  }
}

void BreedingGameObject::f_ChangeParent(BreedingHost& p_Host) { p_Host.f_ChangeParentTapped(m_ID); }

void BreedingGameObject::f_BreedingUnLock(BreedingHost& p_Host) {
  m_Locked = false;
  m_DoorShown = true;
  // The record follows at once, so the immediate save stores the pen as bought.
  f_WriteRecord(p_Host.f_GameClock());
  p_Host.f_SaveBreeding();
}

void BreedingGameObject::f_AdsSpeed() {
  if (m_TypeMob == 0 || m_MaxTimer <= 0) return;
  // Integer division counts whole cycles only: a 50 second cycle gives 120 / 50 = 2, and with 3
  // parents 6 creatures. `f_GainNotice` then applies the cap.
  m_MobSize += (120 / m_MaxTimer) * m_StackMob;
  f_GainNotice("120s");
}

void BreedingGameObject::f_Return(BreedingHost& p_Host) {
  if (m_TypeMob == 0 || m_MaxTimer <= 0 || !m_Record) return;
  const float c = (p_Host.f_GameClock() - m_Record->m_LastTime) / static_cast<float>(m_MaxTimer);
  m_Timer = std::floor(c);
  // Whole cycles are counted before multiplying by the parents: 150 seconds at a 60 second cycle
  // is 2.5, so 3 parents add 6.
  m_MobSize += static_cast<int>(std::floor(c)) * m_StackMob;
}

void BreedingGameObject::f_SetParent(int p_Kind, const std::string& p_Name, int p_SpawnTime, const std::string& p_Image) {
  m_TypeMob = p_Kind;
  m_PreTypemob = p_Kind;
  m_NodeName = p_Name;
  m_Image = p_Image;
  m_MobSize = 0;
  m_Timer = 0;
  m_MaxTimer = p_SpawnTime;
  m_StackMob = 1;
}

}  // namespace game
