#pragma once
// The breeding area's controller: buying pens, stocking them with parents from the side
// inventory, the parent bar, collecting creatures into loot and handing it out, change
// mode, the speed-up advertisement and the delayed saves. Its widgets live under the
// top-level widget "Breeding".
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/ui/widget.h"
#include "game/activities/breeding/breeding_pen.h"
#include "game/activities/area_controller.h"
#include "game/activities/farming/area_services.h"
#include "game/activities/farming/farm_content.h"

namespace engine {
class Engine;
class Skeleton;
}

namespace game {

class Breeding_Manager;
class Breeding_Station;

// One parent button of the parent bar.
class MobParent {
 public:
  MobParentDefinition m_Def;
  engine::Button* m_Button = nullptr;
  engine::Text* m_AmountText = nullptr;
  Breeding_Station* m_Station = nullptr;
  void f_BuyMob();
};

class Breeding_Station : public BreedingHost {
 public:
  static constexpr int kAdWindow = 2;  // the advertisement offer window of the speed-up
  static Breeding_Station* m_Instance;
  static constexpr int kRupyFromPen = 7;  // pens past the seventh cost Rupy
  static constexpr area::NextPurchase kPenPurchase{"BL", kRupyFromPen};
  static constexpr int kMaxParents = 5;

  // Seconds after the start at which the first-login tutorial goes on.
  static constexpr float kTutorialContinue = 0.1f;
  // Built by its scene under the scene's top-level widget "Breeding".
  Breeding_Station(engine::Engine& engine, const AreaCollaborators& with, BreedingDefinition def, engine::Widget& root);
  ~Breeding_Station() override;
  Breeding_Station(const Breeding_Station&) = delete;
  Breeding_Station& operator=(const Breeding_Station&) = delete;

  std::vector<std::unique_ptr<BreedingGameObject>> m_Breeding;
  std::vector<MobParent> m_MobParent;
  std::map<std::string, int> m_TempItemDrop;
  int m_IdSelect = 0;
  bool m_ChangeParent = false;
  bool m_IsChange = false;
  int m_SizeKillMobs = 1;
  bool m_InstantKill = false;
  engine::Result<int> m_Price = engine::Error{"no pen price shown yet"};
  engine::Panel* m_TabConfirmation = nullptr;
  engine::Text* m_TextPrice = nullptr;
  engine::Button* m_AccBtn = nullptr;
  engine::Image* m_CurrencyImage = nullptr;
  engine::Panel* m_TabSelectTypeMob = nullptr;
  engine::Button* m_BtnAds = nullptr;
  engine::Skeleton* m_Mascot = nullptr;  // the speed-up advertisement's mascot

  void f_Accept();
  void f_Decline();
  void buy();
  void f_PriceBreeding();
  void f_SelectMob(int p_Index, const std::string& p_Image, const std::string& p_Name, int p_SpawnTime);
  void f_CloseTabSelectType();
  void f_DisplayeParent() override;
  void f_ActivedChange();
  void f_AddDict(const std::string& p_Name, int p_Amount);
  void f_UseSkill(const std::string& p_SkillID);
  void f_AdsCallBack();
  void waitSave(float p_Seconds);

  // The session ends before the station (its breeding manager goes): nothing is flushed.
  void f_ForgetSession();
  // Brings the pens' widgets up to date (change buttons follow change mode).
  void f_UpdateChangeButtons();
  engine::Widget* f_PenWidget(int p_Pen) const;
  engine::Button* f_ParentButton(int p_Kind) const;
  // Units of parent kind p_Kind held in the side inventory.
  int f_ParentsHeld(int p_Kind) const;
  // One parent of kind p_Kind leaves the side inventory for a pen.
  void f_SubtractParent(int p_Kind);

  // --- BreedingHost
  float f_GameClock() const override;
  bool f_FirstLogin() const override;
  bool f_DoubleProgress() const override;
  std::optional<int> f_SpawnTimer(const std::string& p_Name) const override;
  bool f_PenEnergyOk() override;
  void f_SpendPenEnergy() override;
  void f_Action(const std::string& p_Name) override;
  int f_SizeKillMobs() const override { return m_SizeKillMobs; }
  bool& f_InstantKill() override { return m_InstantKill; }
  int f_BreedingToolLevel() const override;
  int f_MiningToolLevel() const override;
  int f_RandomInt(int p_Min, int p_Max) override;
  void f_DropItem(int p_Pen) override;
  void f_LockedPenTapped(int p_Pen) override;
  void f_EmptyPenTapped(int p_Pen) override;
  void f_ChangeParentTapped(int p_Pen) override;
  bool f_ParentBarFromChange() const override;
  void f_SaveBreeding() override;
  void f_PlaySound(const std::string& p_Name) override;
  void f_HammerTrigger(int p_Pen, const std::string& p_Trigger) override;

 private:
  void f_Build();
  void f_BuildPen(engine::Widget& p_Pens, int p_Pen);
  void f_BuildParentBar(engine::Widget& p_Root);
  void f_BuildParent(const MobParentDefinition& p_Def);
  void f_BuildPurchase();
  void f_Start();
  void f_Update(float p_Dt);
  void f_Show(int p_Pen);
  // A pen's label in the "Labels" table's words.
  std::string f_PenLabel(int p_Pen) const;
  void f_GiveBack(int p_Kind, int p_Amount);
  void f_OpenParentBar();
  engine::Routine f_DropRoutine(engine::Vec2 p_Position);
  engine::Routine f_SaveAfter(float p_Seconds);
  void f_HandOutDrops(engine::Vec2 p_Position);
  void f_SaveNow();
  // Leaving the area: what the pens hold reaches their records and what is still
  // waiting (items to hand out, the breeding and market uploads) happens now.
  void f_Flush();
  // A second later the double progress of the pens ends.
  void f_EndDoubleProgress();

  engine::Engine& engine_;
  AreaCollaborators with_;
  Breeding_Manager& breeding_;  // the breeding activity's manager
  BreedingDefinition def_;
  AreaController area_;  // root "Breeding", routines, subscriptions, purchase, speed-up
  bool save_pending_ = false;
  bool session_gone_ = false;  // the session's managers went first: the destructor touches none
  // The widgets of one pen, kept from the build so that the per-frame refresh looks nothing
  // up, and what its label was last worded for, so the refresh looks the words up only when
  // the pen or the language changes.
  struct PenView {
    engine::Widget* pen = nullptr;
    engine::Text *label = nullptr, *count = nullptr, *gain = nullptr, *parents = nullptr;
    engine::Widget* change = nullptr;
    engine::Animator* hammer = nullptr;
    struct Worded {
      bool locked = false;
      int kind = -1, size = -1, locale = -1;
      std::string parents;
      friend bool operator==(const Worded&, const Worded&) = default;
    };
    Worded worded;
  };
  std::vector<PenView> pen_views_;
};

}  // namespace game
