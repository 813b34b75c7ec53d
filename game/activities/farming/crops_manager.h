#pragma once
// The farm area's controller: the lots, the seed bar, buying lots, the farming skill, the
// hand-out of harvested items, the speed-up advertisement and the delayed farm save.
// Its widgets live under the top-level widget "Farming".
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/ui/widget.h"
#include "game/activities/area_controller.h"
#include "game/activities/farming/area_services.h"
#include "game/activities/farming/crop_plot.h"
#include "game/activities/farming/farm_content.h"

namespace engine {
class Engine;
class Skeleton;
}  // namespace engine

namespace game {

class Farming_Manager;
class Activity_Session;
struct Plants_Scriptable;

// One seed button of the seed bar.
class Seed_GameObject {
 public:
  int m_Id = 0;
  std::string m_Seed;  // icon: the plant's stage picture 0
  int m_MultyAmount = 1;
  bool m_HarvesTime = false;
  float m_TimerHarves = 0;
  bool m_Istree = false;
  float m_Offset = 0;
  engine::Button* m_Button = nullptr;
  engine::Text* m_AmountText = nullptr;
  std::function<void(const SeedChoice&)> m_OnClick;
  void f_OnSeedClick();
};

class Crops_Manager : public FarmHost {
 public:
  static constexpr int kAdWindow = 1;  // the advertisement offer window of the speed-up
  static Crops_Manager* m_Instance;
  static constexpr int kRupyFromLot = 9;  // lots past the ninth cost Rupy
  static constexpr area::NextPurchase kLotPurchase{"FL", kRupyFromLot};

  // Seconds after the start at which the first-login tutorial goes on.
  static constexpr float kTutorialContinue = 0.1f;
  // Built by its scene under the scene's top-level widget "Farming".
  Crops_Manager(engine::Engine& engine, const AreaCollaborators& with, FarmDefinition def, engine::Widget& root);
  ~Crops_Manager() override;
  Crops_Manager(const Crops_Manager&) = delete;
  Crops_Manager& operator=(const Crops_Manager&) = delete;

  std::vector<std::unique_ptr<Crops_GameObject>> Crops_GameObjec;
  std::map<std::string, int> m_TempItemDrop;
  engine::Panel* m_Seedbar = nullptr;
  std::vector<Seed_GameObject> m_SeedObject;
  int m_IndexIdCrops = 0;
  engine::Panel* m_ConfirmationCrops = nullptr;
  engine::Text* m_TextPriice = nullptr;
  engine::Button* m_AccBtn = nullptr;
  engine::Image* m_CurrencyImage = nullptr;
  int m_IndexUnlock = 0;
  engine::Result<int> m_Price = engine::Error{"no lot price shown yet"};
  bool m_IsChange = false;
  engine::Image* m_Sickle = nullptr;
  int m_Posision = 0;  // lot * 9 + slot of the last tapped slot
  engine::Skeleton* m_Farmer = nullptr;
  std::vector<std::string> m_Animation{"harvest", "harvest_sauce"};
  engine::Button* m_Btnsskill = nullptr;
  engine::Image* m_SkillDilay = nullptr;
  engine::Text* m_TextCoolD = nullptr;
  engine::Panel* m_Infotab = nullptr;
  engine::Text* m_TextInfotab = nullptr;
  engine::Button* m_BtnAds = nullptr;
  engine::Skeleton* m_Mascot = nullptr;
  std::vector<std::function<void()>> OnCropsClickCallBack;
  std::vector<std::function<void(const SeedChoice&)>> OnSeedClickCallBack;
  std::vector<std::function<void(int)>> OnUnLockCropsCallBack;

  void f_SeedBarActived();
  void f_OnSeedClick(const SeedChoice& p_Seed);
  void f_OnCloseSeed();
  void f_UnLockCrops(int p_Index);
  void f_AcceptConfirmation();
  void f_DeclineConfirmation();
  void f_UseSkill(const std::string& p_SkillID);
  void f_BtnInfoTab();
  void f_ChangeCrop();
  void f_AdsCallBack();
  void f_AddDict(const std::string& p_Name, int p_Amount) override;
  void f_DisplayeParent();
  void savePlane();
  // Completes a lot purchase (after the currency was spent).
  void f_Unlocked();

  // The session ends before the farm (its farming manager goes): nothing is flushed.
  void f_ForgetSession();
  // Brings the lots' widgets up to date with their state.
  void f_ShowAll();
  // The price of the next lot (master data "FL" + lots owned + 1); an error when missing.
  engine::Result<int> f_NextPrice() const;
  // Widgets of lot i (0-based): "Farming/Lot<i+1>".
  engine::Widget* f_LotWidget(int p_Lot) const;
  engine::Button* f_SlotButton(int p_Lot, int p_Slot) const;
  engine::Button* f_SeedButton(int p_PlantId) const;

  // --- FarmHost
  float f_GameClock() const override;
  bool f_FirstLogin() const override;
  bool f_DoubleProgress() const override;
  std::optional<PlantView> f_FindPlant(int p_Id) const override;
  int& f_HarvestSauce() override;
  bool f_SpendHarvestEnergy() override;
  void f_AddFarmExp(float p_Exp) override;
  float f_SickleReach() const override;
  void f_HarvestPose(int p_Lot, int p_Slot) override;
  void f_StartDropItem() override;
  void f_EmptyLotTapped(int p_Lot) override;
  void f_LockedLotTapped(int p_Lot) override;
  void f_SubtractSeed(int p_PlantId) override;
  void f_ChangeModeOff() override;
  bool f_RollInstaGrow() override;
  void f_InstaGrowPopup() override;
  void f_SavePlane() override { savePlane(); }
  void f_PlaySound(const std::string& p_Name) override;

 private:
  // The widgets of one lot, kept from the build so that the per-frame refresh looks nothing up.
  struct LotView {
    engine::Widget* lot = nullptr;
    engine::Widget *lock = nullptr, *plants = nullptr, *replace = nullptr;
    engine::Text* timer = nullptr;
    struct Slot {
      engine::Button* button = nullptr;
      engine::Text* label = nullptr;
      engine::Image* image = nullptr;
      // What the label was last worded for (state, plant, tenths of a percent, locale), so
      // the per-frame refresh looks the words up only when one of them changes.
      struct Worded {
        int state = -1;
        const Plants_Scriptable* plant = nullptr;
        int fill = -1, locale = -1;
        friend bool operator==(const Worded&, const Worded&) = default;
      };
      mutable Worded worded;
    };
    std::vector<Slot> slots;
  };
  void f_Build();
  void f_BuildLot(engine::Widget& p_Parent, int p_Lot);
  void f_BuildSlots(engine::Widget& p_Lot, Crops_GameObject& p_Crops, LotView& p_View);
  void f_BuildReplace(engine::Widget& p_Lot, const Crops_GameObject& p_Crops);
  void f_BuildSeedBar(engine::Widget& p_Root);
  void f_BuildSeed(const SeedChoice& p_Seed);
  void f_BuildPurchase();
  void f_BuildSkill(engine::Widget& p_Root);
  void f_Start();
  void f_Update(float p_Dt);
  void f_Show(int p_Lot);
  void f_OnResume();
  int f_FarmingLevel() const;
  // The id of the farming mastery's first skill (empty when none).
  std::string f_FirstSkillId() const;
  engine::Routine f_DropItem();
  engine::Routine f_SaveAfter(float p_Seconds);
  // Hands the gathered items to the drop and marks the farm section for the delayed save.
  void f_HandOutDrops();
  // Leaving the area: what the lots hold reaches their records and what is still
  // waiting (items to hand out, the farm upload) happens now.
  void f_Flush();
  // A second later the double progress of the lots ends.
  void f_EndDoubleProgress();

  void f_ShowSlot(const LotView::Slot& p_View, const ID_Crops& p_Slot, const Plants_Scriptable* p_Plant);

  engine::Engine& engine_;
  AreaCollaborators with_;
  Activity_Session& session_;
  Farming_Manager& farming_;  // the farming activity's manager
  FarmDefinition def_;
  AreaController area_;  // root "Farming", routines, subscriptions, purchase, speed-up
  std::vector<LotView> lot_views_;
  bool save_pending_ = false;
  bool session_gone_ = false;  // the session's managers went first: the destructor touches none
};

}  // namespace game
