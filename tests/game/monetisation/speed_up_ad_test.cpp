// The farm's and the breeding station's speed-up advertisement, played through the verbs:
// the button comes in with a loaded advertisement, opens the area's offer window, and an
// earned advertisement speeds the area up once; other outcomes change nothing.
#include <gtest/gtest.h>

#include "game/activities/breeding/breeding_station.h"
#include "game/activities/farming/crops_manager.h"
#include "game/items/side_inventory.h"
#include "game/monetisation/ad_script.h"
#include "tests/game/core/core_world.h"

namespace game {
namespace {

using engine::services::AdOutcome;

Settings speed_up_settings(AdOutcome outcome) {
  Settings s;
  s.ads = outcome;
  return s;
}

struct SpeedUpWorld : coretest::CoreWorld {
  explicit SpeedUpWorld(AdOutcome outcome) : coretest::CoreWorld("2026-12-22T10:00:00Z", 7, speed_up_settings(outcome)) {}
  verbs::Result verb(const std::string& name, std::vector<std::string> args = {}) { return world.verbs().run(name, args); }
  void enter(const std::string& area, e_Activities a) {
    gm().f_Load(area, static_cast<int>(a));
    engine.run_for(3);  // the area loads, and its mascot comes in a second later
  }
  void give_side(e_SideTypeItem type, int id, int amount) {
    for (const auto& def : player().m_SideItem)
      if (def.m_Type == type && def.m_ItemId == id) Side_Inventory::m_Insatnce->f_AddSideItem(def, amount, type);
  }
  engine::Widget* widget(const std::string& path) { return engine.stage().find(path); }
};

// A radish lot on the farm (60 s, so a speed-up adds 12 s to what the clock gave it) or a pen
// of five hens (30 s cycle, so a speed-up adds 4 cycles of 5 creatures).
float farm_lead() {
  return Crops_Manager::m_Instance->Crops_GameObjec[0]->m_Timer - Player_Data::m_Instance->m_CurrTime;
}
float prepare_farm(SpeedUpWorld& w) {
  w.player().m_RecehCurrency(200);
  EXPECT_TRUE(w.verb("lot", {"1"}).ok);
  w.give_side(e_SideTypeItem::seed, 1, 1);
  EXPECT_TRUE(w.verb("plant", {"1", "1"}).ok);
  return farm_lead();
}
float farm_gain(float before) { return farm_lead() - before; }
float prepare_breeding(SpeedUpWorld& w) {
  w.player().m_RecehCurrency(200);
  EXPECT_TRUE(w.verb("pen", {"1"}).ok);
  w.give_side(e_SideTypeItem::mob, 1, 5);
  for (int i = 0; i < 5; ++i) w.verb("parent", {"1", "1"});
  return static_cast<float>(Breeding_Station::m_Instance->m_Breeding[0]->m_MobSize);
}
float breeding_gain(float before) {
  return static_cast<float>(Breeding_Station::m_Instance->m_Breeding[0]->m_MobSize) - before;
}

TEST(SpeedUpAd, WatchedAdvertisementSpeedsTheAreaUpOnce) {
  struct Area {
    const char* scene;
    e_Activities activity;
    const char* window;
    float (*prepare)(SpeedUpWorld&);
    float (*gain)(float);
    float earned_gain;
  } areas[] = {
      {"Farming", e_Activities::Farming, "UI/AdsWindows/Crops", prepare_farm, farm_gain, 12},
      {"Breeding", e_Activities::Breeding, "UI/AdsWindows/Mob", prepare_breeding, breeding_gain, 20},
  };
  struct Outcome {
    AdOutcome outcome;
    bool button;
    bool earned;
  } outcomes[] = {
      {AdOutcome::Earned, true, true},
      {AdOutcome::ClosedEarly, true, false},
      {AdOutcome::ShowFails, true, false},
      {AdOutcome::NoFill, false, false},
  };
  for (const auto& area : areas) {
    for (const auto& o : outcomes) {
      const std::string name = std::string(area.scene) + " " + engine::services::ad_outcome_name(o.outcome);
      SpeedUpWorld w(o.outcome);
      w.enter(area.scene, area.activity);
      const std::string button = std::string(area.scene) + "/Ads";
      ASSERT_NE(w.widget(button), nullptr) << name;
      EXPECT_EQ(w.widget(button)->active_in_hierarchy(), o.button) << name;
      EXPECT_EQ(w.widget(std::string(area.scene) + "/Mascot")->active_in_hierarchy(), o.button) << name;
      if (!o.button) {
        EXPECT_FALSE(verbs::tap(w.engine, w.widget(button)).ok) << name;
        continue;
      }
      const float before = area.prepare(w);
      // An earlier double-progress advertisement stays in force through this one.
      w.player().m_IsDoubleProgressCrops = true;
      ASSERT_TRUE(verbs::tap(w.engine, w.widget(button)).ok) << name;
      EXPECT_TRUE(w.widget(area.window)->active_in_hierarchy()) << name;
      EXPECT_EQ(w.verb("ad").ok, o.outcome != AdOutcome::ShowFails) << name;
      w.engine.run_for(1.2);  // the speed-up waits a second
      EXPECT_NEAR(area.gain(before), o.earned ? area.earned_gain : 0, 0.05) << name;
      EXPECT_TRUE(w.player().m_IsDoubleProgressCrops) << name;
      // The mascot cheers and leaves, and comes back with the next advertisement.
      w.engine.run_for(2.0);
      EXPECT_EQ(w.widget(button)->active_in_hierarchy(), !o.earned) << name;
      w.engine.run_for(10);
      EXPECT_TRUE(w.widget(button)->active_in_hierarchy()) << name;
      EXPECT_NEAR(area.gain(before), o.earned ? area.earned_gain : 0, 0.05) << name << ": paid once";
    }
  }
}

TEST(SpeedUpAd, NoButtonDuringTheFirstLoginTutorial) {
  SpeedUpWorld w(AdOutcome::Earned);
  w.player().m_FirstLogin = true;
  w.enter("Farming", e_Activities::Farming);
  w.engine.run_for(5);
  EXPECT_FALSE(w.widget("Farming/Ads")->active_in_hierarchy());
}

}  // namespace
}  // namespace game
