#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "game/monetisation/ad_script.h"
#include "tests/game/core/core_world.h"

using namespace game;
using engine::services::AdOutcome;

namespace {

game::Settings with_ads(AdOutcome outcome) {
  game::Settings s;
  s.ads = outcome;
  return s;
}

// A session whose advertising stand-in answers every advertisement with one outcome.
struct AdWorld : coretest::CoreWorld {
  explicit AdWorld(AdOutcome outcome = AdOutcome::Earned)
      : coretest::CoreWorld("2026-12-22T10:00:00Z", 7, with_ads(outcome)) {}
  AdScript& ads() { return *AdScript::m_Instance; }
  verbs::Result ad() { return world.verbs().run("ad", {}); }
  // Out of energy in the middle of the day: the panel with its advertisement button opens.
  void run_out_of_energy() {
    player().m_CurrEnergy = 0;
    gm().f_AdsEnergyRunsOut();
    engine.frame(verbs::kFrame);
  }
};

// Each outcome of the advertising service against what the player gets from the
// energy-runs-out advertisement: a reward only for an earned one, and only once.
TEST(AdScript, EnergyOutAdvertisementPaysOnlyWhenEarned) {
  struct Case {
    AdOutcome outcome;
    bool button_shown;
    bool verb_ok;
    float energy;
    int rewards;
  } cases[] = {
      {AdOutcome::Earned, true, true, 20, 1},
      {AdOutcome::NoFill, false, false, 0, 0},
      {AdOutcome::ShowFails, true, false, 0, 0},
      {AdOutcome::ClosedEarly, true, true, 0, 0},
  };
  for (const auto& c : cases) {
    const char* name = engine::services::ad_outcome_name(c.outcome);
    AdWorld w(c.outcome);
    w.engine.run_for(0.5);
    w.run_out_of_energy();
    EXPECT_EQ(w.ui().m_BtnAdsEnergy->active_in_hierarchy(), c.button_shown) << name;
    EXPECT_EQ(static_cast<bool>(w.ad()), c.verb_ok) << name;
    w.engine.run_for(10);  // whatever the service reports late changes nothing
    EXPECT_FLOAT_EQ(w.player().m_CurrEnergy, c.energy) << name;
    EXPECT_EQ(w.ads().m_RewardsGranted, c.rewards) << name;
    // The slot is loaded again after the show, ready for the next one (none: still retrying).
    EXPECT_EQ(w.ads().f_Loaded(2), c.outcome != AdOutcome::NoFill) << name;
  }
}

TEST(AdScript, EarnedShowPaysTheKindItStartedWith) {
  AdWorld w;
  w.engine.run_for(0.5);
  w.player().m_CurrEnergy = 10;
  w.ads().f_BtnEnergyOut();
  ASSERT_TRUE(w.ads().f_Showing());
  w.ads().f_AddAds(11);  // another button pressed during the show: nothing shows, nothing changes
  EXPECT_EQ(w.player().m_TypeRewardAds, Enumerator::e_TypeRewardAds::Sleep);
  w.engine.run_for(5);
  EXPECT_FLOAT_EQ(w.player().m_CurrEnergy, 30);  // 20 of the energy-out reward, not 50 of sleep
  EXPECT_EQ(w.ads().m_RewardsGranted, 1);
}

TEST(AdScript, EnergyOutLeavesTheLastActivitysCooldown) {
  AdWorld w;
  w.engine.run_for(0.5);
  auto& cd = w.player().m_SkillCooldown;
  ASSERT_GE(cd.size(), 2u);
  for (auto& v : cd) v = 9;
  w.ads().f_Reward(Enumerator::e_TypeRewardAds::EnergyOut);
  for (size_t i = 0; i + 1 < cd.size(); ++i) EXPECT_FLOAT_EQ(cd[i], 0.5f) << i;
  EXPECT_FLOAT_EQ(cd.back(), 9);
}

TEST(AdScript, UnloadedSlotShowsNothing) {
  AdWorld w(AdOutcome::NoFill);  // slot 4 never loads
  w.ads().f_AddAds(6);
  EXPECT_FALSE(w.ads().f_Showing());
  w.engine.run_for(5);
  EXPECT_EQ(w.ads().m_RewardsGranted, 0);
}

TEST(AdScript, FailedLoadsWaitLongerEachTime) {
  AdWorld w(AdOutcome::NoFill);  // the first loads failed 0.1 s in
  EXPECT_EQ(w.ads().f_SlotState(1), "idle");
  w.engine.run_for(1.95);  // 2 s after the failure: loading again
  EXPECT_EQ(w.ads().f_SlotState(1), "loading");
  w.engine.run_for(0.2);  // failed again; the next attempt waits 4 s
  w.engine.run_for(3.0);
  EXPECT_EQ(w.ads().f_SlotState(1), "idle");
  w.ads().f_Service().set_outcome(AdOutcome::Earned);
  w.engine.run_for(1.5);
  EXPECT_TRUE(w.ads().f_Loaded(1));
}

}  // namespace

namespace {

// Each offer of the offer windows asks for the advertisement of its place, and the street's
// gifts pay what their buttons say (the server-held ones are the server's: none here).
TEST(AdScript, OfferWindowsAskForTheAdvertisementOfTheirPlace) {
  using K = Enumerator::e_TypeRewardAds;
  struct Case {
    int window, offer;
    K kind;
    int bait, receh;
  } cases[] = {
      {0, 0, K::Sleep, 0, 0},       {1, 0, K::Crops, 0, 0},        {2, 0, K::Mob, 0, 0},
      {3, 0, K::Everywhere, 10, 0}, {3, 1, K::Everywhere, 0, 0},   {3, 2, K::Everywhere, 0, 1000},
      {4, 0, K::Energy, 0, 0},
  };
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.window) + "/" + std::to_string(c.offer);
    AdWorld w;
    w.engine.run_for(0.5);
    const auto& bait_def = w.player().m_SideItem[27];
    auto bait = [&] { return Side_Inventory::m_Insatnce->f_Amount(bait_def.m_ItemId, bait_def.m_Type); };
    const int bait_before = bait(), receh_before = w.player().m_RecehCurrency();
    w.ads().f_AdsWindows(c.window);
    ASSERT_EQ(w.ads().f_Windows().f_OpenWindow(), c.window) << name;
    ASSERT_TRUE(static_cast<bool>(w.world.verbs().run("ad", {std::to_string(c.offer + 1)}))) << name;
    EXPECT_EQ(w.player().m_TypeRewardAds, c.kind) << name;
    EXPECT_EQ(w.ads().m_RewardsGranted, 1) << name;
    EXPECT_EQ(bait() - bait_before, c.bait) << name;
    EXPECT_EQ(w.player().m_RecehCurrency() - receh_before, c.receh) << name;
  }
}

}  // namespace

namespace {

TEST(AdRewards, TheTableIsRead) {
  const auto r = game::AdRewards::load(engine::Content(test_support::content_dir()));
  EXPECT_EQ(r.sleep_energy, 50);
  EXPECT_EQ(r.everywhere_receh, 1000);
  EXPECT_FLOAT_EQ(r.energy_out_skill_cooldown, 0.5f);
  EXPECT_EQ(r.shop_receh.percent, 2);
  EXPECT_EQ(r.shop_receh.top, 200000);
}

}  // namespace
