#pragma once
// A breeding pen (`BreedingGameObject`): one to five parents of one kind breed one creature
// each per cycle, up to 500 waiting; a tap collects a batch. The pen's logic depends only
// on the game clock, its record and the breeding scene's services, reached through
// `BreedingHost`.
#include <optional>
#include <string>

#include "game/persistence/field_records.h"

namespace game {

class BreedingHost {
 public:
  virtual ~BreedingHost() = default;
  virtual float f_GameClock() const = 0;
  virtual bool f_FirstLogin() const = 0;
  virtual bool f_DoubleProgress() const = 0;
  // Seconds per cycle of the parent kind with this name, when such a kind exists.
  virtual std::optional<int> f_SpawnTimer(const std::string& p_Name) const = 0;
  // The energy gate of a pen tap: true when the energy suffices (else the offer opens).
  virtual bool f_PenEnergyOk() = 0;
  virtual void f_SpendPenEnergy() = 0;
  // One collected creature of this kind becomes one loot draw.
  virtual void f_Action(const std::string& p_Name) = 0;
  virtual int f_SizeKillMobs() const = 0;
  virtual bool& f_InstantKill() = 0;
  virtual int f_BreedingToolLevel() const = 0;
  virtual int f_MiningToolLevel() const = 0;
  virtual int f_RandomInt(int p_Min, int p_Max) = 0;  // upper bound excluded
  virtual void f_DropItem(int p_Pen) = 0;
  virtual void f_LockedPenTapped(int p_Pen) = 0;
  virtual void f_EmptyPenTapped(int p_Pen) = 0;
  virtual void f_ChangeParentTapped(int p_Pen) = 0;
  // The parent bar is open from a stocked pen's change button.
  virtual bool f_ParentBarFromChange() const = 0;
  virtual void f_DisplayeParent() = 0;
  virtual void f_SaveBreeding() = 0;
  virtual void f_PlaySound(const std::string& p_Name) = 0;
  virtual void f_HammerTrigger(int p_Pen, const std::string& p_Trigger) = 0;
};

class BreedingGameObject {
 public:
  static constexpr int kMaxMobs = 500;
  // The gain notice of a full pen; the station shows it in the player's language.
  static constexpr const char* kFullNotice = "Max";
  static constexpr int kTutorialMaxMobs = 10;

  int m_ID = 0;
  bool m_Locked = true;
  int m_TypeMob = 0;
  int m_PreTypemob = 0;
  std::string m_NodeName;
  int m_StackMob = 0;
  int m_MobSize = 0;
  float m_Timer = 0;
  int m_MaxTimer = 0;
  float m_ReturnTime = 0;
  float m_Delay = 0;
  float m_Tdelay = 0.3f;
  bool m_IsTutorial = false;
  bool m_IsBlock = false;
  std::string m_Image;  // parent icon sprite
  // What the pen shows.
  std::string m_MobSizeText, m_MobSizeOffline, m_StackMobText;
  std::string m_ShownKind;  // creature animation shown
  bool m_DoorShown = false;
  bool m_AttackPlaying = false;
  // The gain notice clears itself after this many seconds (< 0: none running).
  float m_NoticeTimer = -1;
  float m_AttackTimer = -1;

  BreedingField* m_Record = nullptr;

  // Scene entry: loads the record and breeds for the game-clock time since it was written.
  void f_Activate(BreedingField& p_Record, BreedingHost& p_Host);
  void f_Update(BreedingHost& p_Host, float p_Dt);
  void f_TouchNode(BreedingHost& p_Host);
  void f_ChangeParent(BreedingHost& p_Host);
  void f_BreedingUnLock(BreedingHost& p_Host);
  void f_AdsSpeed();
  void f_Return(BreedingHost& p_Host);
  void f_OnKill(int p_Amount, const std::string& p_Name, BreedingHost& p_Host);
  void f_Kill(BreedingHost& p_Host);
  // Stocks the pen with one parent of a new kind (waiting creatures are lost).
  void f_SetParent(int p_Kind, const std::string& p_Name, int p_SpawnTime, const std::string& p_Image);

  void f_UpdateDisplay(BreedingHost& p_Host);
  void f_GainNotice(const std::string& p_Text);
  void f_StopRoutines();
  void f_WriteRecord(float p_Clock);
};

// A fresh pen record.
BreedingField make_breeding_field(int p_Pen, bool p_Locked);

}  // namespace game
