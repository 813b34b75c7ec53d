// The Rupy corner of the shop against a recording server: each row's goods are given only
// once the server took the Rupy, once for a double tap; a refusal or a silent server gives
// nothing (the console says an unanswered one is under way); a row is usable exactly while
// the Rupy cover its price.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/ui/widget.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/economy/iap_shop.h"
#include "game/economy/rupy_shop.h"
#include "game/items/inventory.h"
#include "game/ui/ui_manager.h"
#include "tests/game/server/session_fixture.h"
#include "tests/support/game_support.h"

namespace game {
namespace {

using testing_support::RecordingServer;

struct RupyShopSession {
  enum class Answer { Take, Refuse, Silent, Empty, SilentAll };  // SilentAll: every request waits
  RupyShopSession() : s(server) {
    server.set_handler([this](const RecordingServer::Request& r) -> RecordingServer::Reply {
      if (answer == Answer::SilentAll)
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (r.target != "/api/users/subtractcurrency") return {200, R"({"data":{}})", {}};
      {
        std::lock_guard l(m);
        bodies.push_back(r.body);
      }
      ++subtracts;  // the server's log is locked while this runs
      if (answer == Answer::Silent)
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const int price = std::stoi(r.body.substr(r.body.find("amount=") + 7));
      if (answer == Answer::Refuse) return {200, R"({"data":{"current_rupy":100,"status":0}})", {}};
      if (answer == Answer::Empty) return {200, "", {}};
      return {200, R"({"data":{"current_rupy":)" + std::to_string(100 - price) + R"(,"status":1}})", {}};
    });
    s.engine.run_for(0.3);
    s.API().m_UserData.token = "tok-1";
    rows = load_rupy_shop(s.engine.content(), *Inventory::m_Instance);
    UI_Manager::m_Instance->m_Tabs[IAPShop::kTab]->set_active(true);
    player().m_RupyCurrency = 100;
    s.engine.frame(testing_support::kFrame);
  }
  ~RupyShopSession() { release = true; }
  Player_Data& player() { return *Player_Data::m_Instance; }
  engine::Button& buy(size_t row) {
    return *UI_Manager::m_Instance->m_Tabs[IAPShop::kTab]->find_as<engine::Button>(
        "RupyShop/Row" + std::to_string(row + 1) + "/Buy");
  }
  // Until the answer came and was handled; with a silent server, until the request arrived.
  void settle() {
    if (answer != Answer::Silent) {
      testing_support::settle_requests(s.engine);
      return;
    }
    const auto hung = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (subtracts == 0 && std::chrono::steady_clock::now() < hung) s.engine.frame(testing_support::kFrame);
    s.engine.run_for(0.3);
  }
  RecordingServer server;
  std::atomic<Answer> answer{Answer::Take};
  std::atomic<bool> release{false};
  std::atomic<int> subtracts{0};
  std::mutex m;
  std::vector<std::string> bodies;  // the subtraction requests
  testing_support::ServerSession s;
  std::vector<c_RupyShopRow> rows;  // what the shop's rows sell
};

// Every row: a double tap takes the price once, and the goods come with the server's word.
TEST(RupyShop, EachRowGivesItsGoodsOnceTheServerTookTheRupy) {
  RupyShopSession t;
  ASSERT_EQ(t.rows.size(), 6u);
  for (size_t i = 0; i < t.rows.size(); ++i) {
    const c_RupyShopRow& row = t.rows[i];
    SCOPED_TRACE(i);
    t.player().m_RupyCurrency = 100;
    t.player().m_CurrEnergy = 10;
    t.player().m_LuckIndex = 0;
    const int receh = t.player().m_RecehCurrency();
    std::vector<int> items;
    for (const auto& [name, amount] : row.m_Items) items.push_back(test_support::held(name));
    const int sent = t.subtracts;
    t.buy(i).click();
    t.buy(i).click();  // while the first waits
    EXPECT_EQ(t.player().m_RecehCurrency(), receh);  // nothing before the server's word
    EXPECT_EQ(t.player().m_CurrEnergy, 10);
    t.settle();
    EXPECT_EQ(t.subtracts, sent + 1);
    {
      std::lock_guard l(t.m);
      EXPECT_EQ(t.bodies.back(), "type=rupy&amount=" + std::to_string(row.m_Price));
    }
    EXPECT_EQ(t.player().m_RupyCurrency, 100 - row.m_Price);
    EXPECT_EQ(t.player().m_RecehCurrency(), receh + row.m_Receh);
    EXPECT_EQ(t.player().m_CurrEnergy, row.m_Goods == e_RupyGoods::EnergyBottle ? 10 + t.player().m_MaxEnergy / 2 : 10);
    EXPECT_EQ(t.player().m_LuckIndex, row.m_Luck);
    if (row.m_Luck) {
      EXPECT_EQ(t.player().m_TimerLuck, row.m_LuckSeconds);
    }
    for (size_t k = 0; k < row.m_Items.size(); ++k)
      EXPECT_EQ(test_support::held(row.m_Items[k].first), items[k] + row.m_Items[k].second) << row.m_Items[k].first;
  }
}

// A refused subtraction gives nothing and says so; a silent server gives nothing and keeps
// the corner waiting, so no second request goes out.
TEST(RupyShop, ARefusedOrUnansweredPurchaseGivesNothing) {
  using A = RupyShopSession::Answer;
  for (A answer : {A::Refuse, A::Silent, A::Empty}) {
    SCOPED_TRACE(static_cast<int>(answer));
    RupyShopSession t;
    t.answer = answer;
    const size_t chest = 4;
    ASSERT_FALSE(t.rows[chest].m_Items.empty());
    const std::string item = t.rows[chest].m_Items[0].first;
    const int before = test_support::held(item);
    t.buy(chest).click();
    t.buy(chest).click();
    t.settle();
    EXPECT_GE(t.subtracts, 1);  // an empty answer is followed by a zero subtraction reading the balance
    EXPECT_EQ(test_support::held(item), before);
    EXPECT_EQ(t.player().m_RupyCurrency, 100);
    auto& ui = *UI_Manager::m_Instance;
    const bool failed = answer != A::Silent;
    EXPECT_EQ(ui.m_PopUpNeed->active(), failed);
    if (failed) {
      EXPECT_EQ(ui.m_PopUpNeedText->key, "RupyShopRefused");
    }
    EXPECT_EQ(t.buy(0).usable, failed);  // a silent server keeps every row waiting
    const int sent = t.subtracts;
    t.buy(0).click();
    t.settle();
    EXPECT_EQ(t.subtracts, failed ? sent + 1 : 1);
  }
}

// A console purchase the server has not answered within the verb's wait is said to be under
// way, not refused: its goods still come when the answer does.
TEST(RupyShop, TheConsoleSaysAnUnansweredPurchaseIsStillUnderWay) {
  const struct {
    const char* verb;
    const char* arg;
  } cases[] = {{"rupy-shop", "1"}, {"offer", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verb);
    RupyShopSession t;
    t.s.world.http().set_frame_wait(false);  // the verb's bounded wait in frames, not in real time
    t.answer = RupyShopSession::Answer::SilentAll;
    const auto r = t.s.world.verbs().run(c.verb, {c.arg});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, t.s.engine.strings().get("Console", "NoAnswerYet"));
    t.release = true;
    t.answer = RupyShopSession::Answer::Take;
    testing_support::settle_requests(t.s.engine);
    if (std::string(c.verb) == "rupy-shop") {
      EXPECT_EQ(t.player().m_RupyCurrency, 100 - t.rows[0].m_Price);
    }
  }
}

// The same for bait bought with Rupy at the fish stall: not "not bought" while the answer is on its way.
TEST(RupyShop, TheConsoleSaysAnUnansweredMarketPurchaseIsStillUnderWay) {
  RupyShopSession t;
  auto& verbs = t.s.world.verbs();
  t.player().m_FirstLogin = false;
  Game_Manager::m_Instance->f_Load("Market", static_cast<int>(e_Activities::Market));
  t.s.engine.run_for(1.5);
  ASSERT_TRUE(verbs.run("stall", {"2"}).ok);
  game::verbs::tap(t.s.engine, t.s.engine.stage().find("Market/Shop/Tabs/Buy"));
  t.answer = RupyShopSession::Answer::Silent;
  const auto r = verbs.run("buy", {"12", "1"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, t.s.engine.strings().get("Console", "NoAnswerYet"));
  t.release = true;
  t.settle();
  EXPECT_LT(t.player().m_RupyCurrency, 100);  // bought after all
}

TEST(RupyShop, ARowIsUsableTheMomentTheRupyReachItsPrice) {
  RupyShopSession t;
  const int price = t.rows[1].m_Price;
  t.player().m_RupyCurrency = price - 1;
  t.s.engine.frame(testing_support::kFrame);
  EXPECT_FALSE(t.buy(1).usable);
  t.buy(1).click();
  t.player().m_RupyCurrency = price;
  t.s.engine.frame(testing_support::kFrame);
  EXPECT_TRUE(t.buy(1).usable);
  EXPECT_EQ(t.subtracts, 0);
  // The console's verb buys a row as a tap does.
  auto r = t.s.world.verbs().run("rupy-shop", {"2"});
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(t.player().m_RupyCurrency, 100 - price);
}

}  // namespace
}  // namespace game
