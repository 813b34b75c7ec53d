// The premium shop against the real game server and the store sandbox: every store outcome,
// server validation refused and replayed, purchases granted once, the starter packs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/services/store_sandbox.h"
#include "game/core/currency.h"
#include "game/economy/iap_shop.h"
#include "game/server/api_manager.h"
#include "game/items/side_inventory.h"
#include "tests/e2e/server_fixture.h"

namespace {

using namespace e2e;
using engine::services::SandboxStore;
using engine::services::StoreOutcome;

class ShopEndToEnd : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto opened = SandboxStore::open(dir / "store");
    ASSERT_TRUE(opened) << opened.error();
    store = std::move(*opened);
    stop_server();
    server_options.store_public_key = store->public_key();
    server_options.accept_sandbox_receipts = true;
    start_server();
  }
  // A client of the one device; a second one on the same folder is the next start.
  std::unique_ptr<Client> start_client() {
    game::Settings s = settings("device-a", "ann");
    s.store = store;
    auto c = std::make_unique<Client>(dir / "device-a", s);
    enter_game(*c, first_);
    first_ = false;
    // Rewards of the start (the skipped tutorial, the daily login) may be credited after the
    // currencies were read: the figures compared start from the server's own.
    EXPECT_TRUE(testing_support::settle_requests(c->engine));
    game::API_Manager::m_Instance->f_GetValidateCurrency();
    EXPECT_TRUE(testing_support::settle_requests(c->engine));
    return c;
  }
  static game::IAPShop& shop() { return *game::IAPShop::m_Instance; }
  static int bait(Client& c) {
    const auto& item = c.player().m_SideItem[game::Currency_Manager::kBaitEntry];
    return game::Side_Inventory::m_Insatnce->f_Amount(item.m_ItemId, item.m_Type);
  }
  std::shared_ptr<SandboxStore> store;
  bool first_ = true;
};

TEST_F(ShopEndToEnd, EveryStoreOutcomeGrantsTheRupyPackAtMostOnce) {
  auto c = start_client();
  struct Case {
    StoreOutcome outcome;
    bool ok;
    int gained;
    const char* end;
  };
  const Case cases[] = {{StoreOutcome::Bought, true, 60, "bought"},
                        {StoreOutcome::Cancelled, true, 0, "cancelled"},
                        {StoreOutcome::Failed, false, 0, "failed"},
                        {StoreOutcome::AlreadyOwned, false, 0, "owned"},
                        {StoreOutcome::Deferred, true, 0, "deferred"}};
  for (const auto& k : cases) {
    store->set_outcome(k.outcome);
    const int before = c->player().m_RupyCurrency;
    auto r = c->verb("buy-pack", {"3"});  // rupy_pack_1
    EXPECT_EQ(r.ok, k.ok) << k.end << ": " << r.message;
    ASSERT_TRUE(testing_support::settle_requests(c->engine));
    EXPECT_EQ(c->player().m_RupyCurrency, before + k.gained) << k.end;
    EXPECT_EQ(c->state()["purchase"]["last"], k.end);
  }
  // The purchase completed while the game was closed is delivered at the next start, once.
  ASSERT_EQ(store->pending().size(), 1u);
  const int before = c->player().m_RupyCurrency;
  c.reset();
  store->set_outcome(StoreOutcome::Bought);
  c = start_client();
  EXPECT_EQ(c->player().m_RupyCurrency, before + 60);
  EXPECT_TRUE(store->pending().empty());
  c.reset();
  c = start_client();
  EXPECT_EQ(c->player().m_RupyCurrency, before + 60);
}

TEST_F(ShopEndToEnd, AValidatedPurchaseGrantsOnceAndARefusedOneNothing) {
  auto c = start_client();
  // The app goes away between the store's sale and the server's answer: the next start sends
  // the receipt again and the purchase is granted once.
  const int start = c->player().m_RupyCurrency;
  ASSERT_TRUE(c->world.verbs().run("shop", {}).ok);
  shop().f_Buttons()[0]->OnBuy();  // first_time_purchase
  ASSERT_TRUE(pump_until(c->engine, [&] { return !store->pending().empty(); }));
  c.reset();
  c = start_client();
  ASSERT_TRUE(store->pending().empty());
  EXPECT_EQ(c->player().m_RupyCurrency, start + 100);
  EXPECT_EQ(bait(*c), 280);
  EXPECT_EQ(shop().m_IndexBuy, 1);

  // A repeated answer and a receipt sent again grant nothing more.
  store->set_outcome(StoreOutcome::Bought);
  const auto sale = store->buy("dev.pantry.game", "rupy_pack_2");
  ASSERT_EQ(sale.outcome, StoreOutcome::Bought);
  const int before = c->player().m_RupyCurrency;
  shop().f_Begin();
  shop().BackEndValidation(sale.purchase);
  ASSERT_TRUE(testing_support::settle_requests(c->engine));
  EXPECT_EQ(c->player().m_RupyCurrency, before + 320);
  shop().f_Begin();
  shop().f_Product(sale.purchase);
  shop().f_Begin();
  shop().BackEndValidation(sale.purchase);
  ASSERT_TRUE(testing_support::settle_requests(c->engine));
  EXPECT_EQ(c->player().m_RupyCurrency, before + 320);
  EXPECT_EQ(c->state()["purchase"]["last"], "bought");

  // A receipt the server does not accept: nothing granted, the player is told.
  auto forged = sale.purchase;
  forged.purchase_token = "not-a-receipt";
  forged.purchase_id = "forged";
  shop().f_Begin();
  shop().BackEndValidation(forged);
  ASSERT_TRUE(testing_support::settle_requests(c->engine));
  EXPECT_EQ(c->player().m_RupyCurrency, before + 320);
  EXPECT_EQ(c->state()["purchase"]["last"], "refused");
  EXPECT_FALSE(shop().f_Busy());

  // The second starter pack, then neither is offered; 840 bait in all.
  EXPECT_TRUE(c->verb("buy-pack", {"2"}).ok);
  ASSERT_TRUE(testing_support::settle_requests(c->engine));
  EXPECT_EQ(bait(*c), 840);
  EXPECT_EQ(shop().m_IndexBuy, 2);
  EXPECT_FALSE(c->verb("buy-pack", {"1"}).ok);
  EXPECT_FALSE(c->verb("buy-pack", {"2"}).ok);
  EXPECT_EQ(c->state()["purchase"]["starter_packs_bought"], 2);
}

TEST_F(ShopEndToEnd, ABottleOfferIsOneExchangeAndNoLeavesNoOfferBehind) {
  auto c = start_client();
  ASSERT_TRUE(c->verb("buy-pack", {"3"}).ok);  // 60 Rupy
  const int rupy = c->player().m_RupyCurrency;
  const int ten = c->player().m_EnergyBottle[0];
  const int sixty = c->player().m_EnergyBottle[2];
  // No after an offer's pop-up: the next offer is not bought at the earlier price.
  shop().f_SubRupy(20);
  shop().f_Energy10(5);
  ASSERT_TRUE(shop().m_Popup->active());
  shop().f_No();
  EXPECT_FALSE(shop().m_IsRupy);
  shop().f_Energy10(5);  // the second binding alone opens nothing
  EXPECT_FALSE(shop().m_Popup->active());

  auto r = c->verb("offer", {"4"});  // five ten-minute bottles for 20 Rupy
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(c->player().m_RupyCurrency, rupy - 20);
  EXPECT_EQ(c->player().m_EnergyBottle[0], ten + 5);

  // The client believes in Rupy the server does not hold: the exchange is refused whole.
  c->player().m_RupyCurrency = 1000;
  EXPECT_FALSE(c->verb("offer", {"8"}).ok);  // 80 Rupy
  ASSERT_TRUE(testing_support::settle_requests(c->engine));
  EXPECT_EQ(game::API_Manager::m_Instance->m_UserData.data.rupy_count, rupy - 20);
  EXPECT_EQ(game::API_Manager::m_Instance->m_UserData.data.energy_count.minute60, sixty);
  EXPECT_FALSE(shop().m_OfferInFlight);
}

}  // namespace

// The starter packs come in order: the second is offered once the first is bought, so the
// count of packs bought (all a later start knows) always names the pack still to come.
TEST_F(ShopEndToEnd, TheSecondStarterPackIsOfferedOnceTheFirstIsBought) {
  auto c = start_client();
  store->set_outcome(StoreOutcome::Bought);
  const int start = c->player().m_RupyCurrency;
  EXPECT_FALSE(c->verb("buy-pack", {"2"}).ok);
  ASSERT_TRUE(testing_support::settle_requests(c->engine));
  EXPECT_EQ(c->player().m_RupyCurrency, start);
  EXPECT_TRUE(c->verb("buy-pack", {"1"}).ok);
  ASSERT_TRUE(testing_support::settle_requests(c->engine));
  EXPECT_EQ(c->player().m_RupyCurrency, start + 100);
  // The next start offers the second pack, not the first again.
  c.reset();
  c = start_client();
  EXPECT_EQ(shop().m_IndexBuy, 1);
  EXPECT_FALSE(c->verb("buy-pack", {"1"}).ok);
  EXPECT_TRUE(c->verb("buy-pack", {"2"}).ok);
  ASSERT_TRUE(testing_support::settle_requests(c->engine));
  EXPECT_EQ(c->player().m_RupyCurrency, start + 350);
}
