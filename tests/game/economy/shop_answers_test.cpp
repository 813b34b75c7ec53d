// The premium shop against a recording server whose answers deliver nothing: an empty 200 to
// the balance read or to the validation is a failure, so the purchase ends and the next tap
// starts afresh instead of the shop staying busy for the run.
#include <gtest/gtest.h>

#include "engine/services/store_sandbox.h"
#include "game/economy/iap_shop.h"
#include "tests/game/server/session_fixture.h"

namespace game {
namespace {

using testing_support::RecordingServer;

TEST(ShopAnswers, AnEmptyAnswerEndsThePurchaseWithNothingGranted) {
  test_support::TempFolder data;
  auto store = engine::services::SandboxStore::open(data.path() / "store");
  ASSERT_TRUE(store);
  RecordingServer server;
  Settings settings;
  settings.store = std::shared_ptr<engine::services::SandboxStore>(std::move(*store));
  testing_support::ServerSession s(server, settings);
  s.engine.run_for(0.3);
  s.API().m_UserData.token = "tok-1";
  IAPShop& shop = *IAPShop::m_Instance;
  IAPBtn& pack = *shop.f_Buttons()[2];  // a Rupy pack
  // The balance read answers nothing: no store purchase starts.
  pack.OnBuy();
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return !shop.f_Busy(); }));
  EXPECT_EQ(shop.m_LastEnd, e_PurchaseEnd::NoAnswer);
  EXPECT_TRUE(settings.store->pending().empty());
  // The balance answers, the validation answers nothing: the sale stays pending at the store.
  server.route("GET", "/api/users/validatecurrency", {200, R"({"data":{"rupy_count":7}})", {}});
  pack.OnBuy();
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return !shop.f_Busy(); }));
  EXPECT_EQ(shop.m_LastEnd, e_PurchaseEnd::NoAnswer);
  EXPECT_EQ(settings.store->pending().size(), 1u);
  EXPECT_EQ(Player_Data::m_Instance->m_RupyCurrency, 7);
}

}  // namespace
}  // namespace game
