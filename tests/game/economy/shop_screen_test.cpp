// The shop screen's advertisement offers and crossed-out prices: the Receh offer's amount by
// home level, the "new" badges by the loaded advertisement and the day's count, a tapped offer
// shown by the advertisements and counted, and the starter packs' crossed-out prices.
#include <gtest/gtest.h>

#include "engine/ui/widget.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/economy/iap_shop.h"
#include "game/items/inventory.h"
#include "game/persistence/save_manager.h"
#include "tests/game/core/core_world.h"
#include "tests/game/server/session_fixture.h"

namespace game {
namespace {

using testing_support::RecordingServer;

TEST(ShopScreen, TheRecehAdvertisementAndTheCrossedOutPricesFollowTheirRules) {
  const MasterDataDictionarry prices = {{"H1", {10000, 0}}, {"H5", {100000, 0}}, {"H6", {150, 0}}};
  const AdRecehShare share{2, 200000, 0}, floored{2, 200000, 50};
  struct Case {
    int level;
    const AdRecehShare& share;
    int32_t receh;
  } cases[] = {{0, share, 200},      {1, share, 200},        {5, share, 2000},  {6, share, 3},
               {13, share, 0},       {14, share, 200000},    {20, share, 200000},
               {6, floored, 50},     {13, floored, 50},      {5, floored, 2000}};
  for (const auto& c : cases) EXPECT_EQ(f_AdRecehReward(c.level, prices, c.share), c.receh) << c.level;
  // Price times factor, both in millionths, truncated.
  EXPECT_EQ(f_Percentage(4990000, 2000000), 9);
  EXPECT_EQ(f_Percentage(9990000, 2400000), 23);
  EXPECT_EQ(f_Percentage(990000, 2000000), 1);
  // The crossed-out price is a true "before" price, to the cent, or none.
  struct Price {
    int64_t cents;
    int64_t factor_micros;
    const char* shown;
  } crossed[] = {{99, 2000000, "USD 1.98"}, {299, 2400000, "USD 7.17"}, {499, 2000000, "USD 9.98"},
                 {100, 1000000, ""},        {100, 500000, ""},         {250, 0, ""}};
  for (const auto& c : crossed) {
    c_StoreProduct p;
    p.m_CurrencyCode = "USD";
    p.m_PriceMicros = c.cents * 10000;
    p.m_CrossedOutMicros = c.factor_micros;
    EXPECT_EQ(f_CrossedOutText(p), c.shown) << c.cents << " x " << c.factor_micros;
  }
}

TEST(ShopScreen, AdvertisementOffersShowTheirBadgesAndAreCountedWhenWatched) {
  RecordingServer server;
  server.set_handler([](const RecordingServer::Request& r) -> RecordingServer::Reply {
    if (r.target == "/api/users/addcurrency") return {200, R"({"data":{"current_rupy":8,"status":0}})", {}};
    return {200, R"({"data":{}})", {}};
  });
  testing_support::ServerSession s(server);
  s.engine.run_for(0.3);
  s.API().m_UserData.token = "tok-1";
  IAPShop& shop = *IAPShop::m_Instance;
  auto& counts = SaveManager::m_Instance->m_Values.m_adsIndex;
  counts.write({1, 2});
  Game_Manager::m_Instance->f_OpenTabGame(IAPShop::kTab);
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return shop.m_AdLoaded; }));
  EXPECT_TRUE(shop.m_NewAds[0]->active());   // one Receh advertisement watched today
  EXPECT_FALSE(shop.m_NewAds[1]->active());  // two Rupy ones
  // The crossed-out prices of the starter packs (content: 0.99 x 2 and 2.99 x 2.4).
  EXPECT_EQ(shop.m_CrossedOut[0]->text, "USD 1.98");
  EXPECT_EQ(shop.m_CrossedOut[1]->text, "USD 7.17");
  EXPECT_EQ(shop.m_CrossedOut[2], nullptr);

  // The Receh offer shows what its advertisement gives; watched, that is given and counted.
  const int32_t reward =
      f_AdRecehReward(Player_Data::m_Instance->m_Homelevel, Inventory::m_Instance->f_Prices(), shop.m_AdReceh);
  ASSERT_GT(reward, 0);
  EXPECT_NE(shop.m_Receh->text.find(std::to_string(reward)), std::string::npos) << shop.m_Receh->text;
  const int receh = Player_Data::m_Instance->m_RecehCurrency();
  shop.m_AdButtons[0]->click();
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return counts.read()[0] == 2; }));
  EXPECT_EQ(Player_Data::m_Instance->m_RecehCurrency(), receh + reward);
  s.engine.run_for(0.5);
  EXPECT_FALSE(shop.m_NewAds[0]->active());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// An offer of one bottle reads in the singular in both languages ("1 botella", not "1 botellas").
TEST(ShopScreen, AnOfferOfOneBottleTakesTheSingularLine) {
  coretest::CoreWorld w;
  IAPShop& shop = *IAPShop::m_Instance;
  auto& strings = w.engine.strings();
  int singular = 0;
  for (int locale = 0; locale < static_cast<int>(strings.locales().size()); ++locale) {
    strings.select(locale);
    strings.refresh_tree(w.engine.stage());
    for (size_t i = 0; i < shop.m_OfferButtons.size(); ++i) {
      const c_RupyOffer& o = shop.f_Offers()[i];
      const auto* label = dynamic_cast<const engine::Text*>(shop.m_OfferButtons[i]->child("Label"));
      ASSERT_NE(label, nullptr);
      const bool one = o.t_Receh == 0 && o.t_Energy == 1;
      singular += one;
      EXPECT_EQ(label->key.size() > 3 && label->key.compare(label->key.size() - 3, 3, "One") == 0, one) << label->text;
      EXPECT_EQ(label->text, strings.get("Shop", label->key, {label->args.begin(), label->args.end()}));
    }
  }
  EXPECT_GT(singular, 0);
}

}  // namespace
}  // namespace game
