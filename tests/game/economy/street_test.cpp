// The market street: scrolling to a stall, the shop shortcut, the advertisement character.
#include <gtest/gtest.h>

#include "../activities/session_fixture.h"
#include "game/economy/manage_market.h"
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
  EXPECT_FALSE(street.m_BtnAds->active());  // no advertisement ready at the start
  street.m_AdLoaded = true;
  street.f_ShowAdsCharacter();
  s.engine.run_for(1.1);
  ASSERT_TRUE(street.m_BtnAds->active());
  std::vector<int> windows;
  auto c = street.ad_window_asked.connect([&](int w) { windows.push_back(w); });
  for (int i = 0; i < 200; ++i) street.f_AdsMarket();
  const auto rare = std::count(windows.begin(), windows.end(), 4);
  EXPECT_EQ(std::count(windows.begin(), windows.end(), 3) + rare, 200);
  EXPECT_GT(rare, 5);
  EXPECT_LT(rare, 45);
  street.m_AdLoaded = false;
  street.f_OnPopOut();
  s.engine.run_for(2.1);
  EXPECT_FALSE(street.m_BtnAds->active());
}

}  // namespace
}  // namespace game
