// The market street: scrolling to a stall, the shop shortcut, the advertisement character.
#include <gtest/gtest.h>

#include "../activities/session_fixture.h"
#include "game/economy/manage_market.h"
#include "game/monetisation/ad_script.h"
#include "game/ui/ui_manager.h"

namespace game {
namespace {

TEST(Street, ScrollsToAStallAndOffersTheShopAndTheAdvertisementWhileOneIsReady) {
  testing::Session s;
  s.enter("Market", e_Activities::Market);
  ManageMarket& street = *ManageMarket::m_Instance;
  const std::pair<int, float> positions[] = {{0, 0}, {1, -270}, {2, -638}, {3, -1500}, {4, -1818}, {5, -942}, {6, 0}};
  for (auto [x, want] : positions) {
    street.f_Jumto(x);
    EXPECT_EQ(street.m_Jump->local_position.x, want) << x;
  }
  // The character comes in a second after the start with the advertisement loaded then.
  s.engine.run_for(1.0);
  ASSERT_TRUE(street.m_BtnAds->active());
  AdWindows& windows = AdScript::m_Instance->f_Windows();
  int common = 0, rare = 0;
  for (int i = 0; i < 200; ++i) {
    street.f_AdsMarket();
    common += windows.f_OpenWindow() == ManageMarket::kStreetAdWindow;
    rare += windows.f_OpenWindow() == ManageMarket::kRareAdWindow;
    windows.f_Close();
  }
  EXPECT_EQ(common + rare, 200);
  EXPECT_GT(rare, 5);
  EXPECT_LT(rare, 45);

  // Watched: the character leaves two seconds after the reward and comes back with the next one.
  ASSERT_TRUE(verbs::tap(s.engine, street.m_BtnAds).ok);
  ASSERT_NE(windows.f_OpenWindow(), -1);
  ASSERT_TRUE(s.world.verbs().run("ad", {"1"}).ok);
  EXPECT_EQ(AdScript::m_Instance->m_RewardsGranted, 1);
  EXPECT_TRUE(street.m_BtnAds->active());
  s.engine.run_for(1.6);
  EXPECT_FALSE(street.m_BtnAds->active());
  s.engine.run_for(1.1);
  EXPECT_TRUE(street.m_BtnAds->active());
}

TEST(Street, NoAdvertisementCharacterWithoutAnAdvertisement) {
  Settings settings;
  settings.ads = engine::services::AdOutcome::NoFill;
  testing::Session s(7, settings);
  s.enter("Market", e_Activities::Market);
  s.engine.run_for(5);
  EXPECT_FALSE(ManageMarket::m_Instance->m_BtnAds->active());
}

}  // namespace
}  // namespace game
