// The market in a whole session on the shipped content: stalls opened from the street,
// sales through the sell page's buttons, side items bought on the buy page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../activities/session_fixture.h"
#include "game/activities/activity_session.h"
#include "game/economy/manage_market.h"
#include "game/economy/market.h"
#include "game/economy/market_side.h"
#include "game/items/inventory.h"
#include "game/items/side_inventory.h"
#include "game/progression/quest_manager.h"
#include "tests/support/game_support.h"

namespace game {
namespace {

// Each test below drives the market through this session. It enters the Market on construction and
// opens stalls, sells and buys with the console's verbs, or calls the market's own methods where a
// test needs a half-finished state. Every quest report is kept as a pair of goal and amount, so a
// test can check what a sale told the quests as well as the coins and the stock. Goods are set up
// through the shared inventory and player singletons before the verb that uses them.
struct Stalls : testing::Session {
  std::vector<std::pair<e_Goaltype, float>> reports;

  Stalls() {
    // Hooked up before the Market is entered, so reports made during the entry are kept too. The
    // callback holds this object's address, so a session must stay where it was built.
    Quest_Manager::m_Instance->m_OnReport = [this](e_Goaltype t, float a, const std::string&, int) {
      reports.emplace_back(t, a);
    };
    enter("Market", e_Activities::Market);
  }
  World::VerbResult verb(const std::string& name, std::vector<std::string> args) {
    return world.verbs().run(name, args);
  }
  Market& market() { return *Market::m_Instance; }
  // The content must hold an item of the type, as the search result is used directly. The
  // reference points into the inventory's item list and lasts as long as that list is left alone.
  const LootDatabase_Scriptable& first_of(e_TypeNode type) {
    const auto& items = Inventory::m_Instance->m_Items;
    return *std::find_if(items.begin(), items.end(), [type](const auto& i) { return i.m_Type == type; });
  }
  static int held(const std::string& name) { return test_support::held(name); }
  // Keeps the order of the sales and drops other goals, so a test can compare the whole sequence
  // and notice an extra report.
  std::vector<float> sell_reports() {
    std::vector<float> out;
    for (auto& [t, a] : reports)
      if (t == e_Goaltype::Sell) out.push_back(a);
    return out;
  }
  // Counts over the whole session, so a test compares the number before and after a step.
  size_t duit() { return static_cast<size_t>(std::count(engine.audio().played.begin(), engine.audio().played.end(), "duit")); }
};

TEST(Market, PartialThenCategorySalePaysForWhatIsLeftAtMastery0) {
  Stalls s;
  const auto& ore = s.first_of(e_TypeNode::Mineral);
  ASSERT_TRUE(Inventory::m_Instance->f_AddInventory(ore.m_LootName, 10, 1));
  const int unit = Inventory::m_Instance->f_Stacks()[0]->m_Price;
  // At a price of 0 the coin checks below would hold even if nothing were paid.
  ASSERT_GT(unit, 0);
  // Mastery 0 adds no bonus, so the coins are exact multiples of the unit price.
  s.player().m_PlayerLevelMastery[0] = 0;
  s.player().m_RecehCurrency(100);
  ASSERT_TRUE(s.verb("stall", {"0"}).ok);
  EXPECT_EQ(s.market().m_IDMarket, 0);
  EXPECT_EQ(s.market().m_TittleShop->text, s.engine.strings().get("Labels", "MiningStall"));

  auto sold = s.verb("sell", {ore.m_LootName, "3"});
  ASSERT_TRUE(sold.ok) << sold.message;
  EXPECT_EQ(s.player().m_RecehCurrency(), 100 + 3 * unit);
  EXPECT_EQ(s.held(ore.m_LootName), 7);

  // An amount past the stack is refused by the slider: nothing sold.
  EXPECT_FALSE(s.verb("sell", {ore.m_LootName, "8"}).ok);
  EXPECT_EQ(s.held(ore.m_LootName), 7);

  ASSERT_TRUE(s.verb("sell", {"all"}).ok);
  // 3 units, then the 7 left, make 10; the refused sale of 8 added nothing in between.
  EXPECT_EQ(s.player().m_RecehCurrency(), 100 + 10 * unit);
  EXPECT_EQ(s.held(ore.m_LootName), 0);
  EXPECT_TRUE(Inventory::m_Instance->f_Stacks().empty());
  // A partial sale reports the unit price whatever the amount; a category sale the total.
  EXPECT_EQ(s.sell_reports(), (std::vector<float>{float(unit), float(7 * unit)}));
}

TEST(Market, ReopeningAStallAfterAChoiceSellsNothing) {
  Stalls s;
  const auto& ore = s.first_of(e_TypeNode::Mineral);
  Inventory::m_Instance->f_AddInventory(ore.m_LootName, 5, 1);
  ASSERT_TRUE(s.verb("stall", {"0"}).ok);
  // Builds the state a player leaves by backing out: stack 0 chosen, popup open, 4 on the slider,
  // then the popup closed by the same call that opened it.
  s.market().f_PickItemSell(0);
  s.market().f_TabSellPopUp();
  s.market().f_AddAmount(4);
  s.market().f_TabSellPopUp();  // closed without confirming
  const int receh = s.player().m_RecehCurrency();
  ASSERT_TRUE(s.verb("stall", {"0"}).ok);  // tab 8 runs the sell confirm with nothing chosen
  EXPECT_EQ(s.held(ore.m_LootName), 5);
  EXPECT_EQ(s.player().m_RecehCurrency(), receh);
  // A confirm with 0 on the slider sells and reports nothing.
  s.market().f_PickItemSell(0);
  s.market().f_TabSellPopUp();
  s.market().f_SellItem();
  // Had the 4 from the first choice stayed on the slider, 1 ore would be left here instead of 5.
  EXPECT_EQ(s.held(ore.m_LootName), 5);
  EXPECT_TRUE(s.sell_reports().empty());
}

TEST(Market, FishStacksOfTwoWeightsSellSeparately) {
  Stalls s;
  const auto& fish = s.first_of(e_TypeNode::Fish);
  // The last argument is the weight. The same fish at weights 2 and 3 makes two stacks, each with
  // its own price.
  Inventory::m_Instance->f_AddInventory(fish.m_LootName, 1, 2);
  Inventory::m_Instance->f_AddInventory(fish.m_LootName, 1, 3);
  ASSERT_EQ(Inventory::m_Instance->f_Stacks().size(), 2u);
  const int heavy = Inventory::m_Instance->f_Stacks()[1]->m_Price;
  // The two prices must differ, or the price check at the end could not tell which stack was left.
  ASSERT_NE(Inventory::m_Instance->f_Stacks()[0]->m_Price, heavy);
  ASSERT_TRUE(s.verb("stall", {"2"}).ok);
  ASSERT_TRUE(s.verb("sell", {fish.m_LootName}).ok);  // the first stack, weight 2
  ASSERT_EQ(Inventory::m_Instance->f_Stacks().size(), 1u);
  EXPECT_EQ(Inventory::m_Instance->f_Stacks()[0]->m_Weight, 3);
  EXPECT_EQ(Inventory::m_Instance->f_Stacks()[0]->m_Price, heavy);
}

TEST(Market, MasteryBonusPerUnitAtTheFarmingStall) {
  Stalls s;
  Market& m = s.market();
  s.player().m_DataFarming = std::vector<int32_t>(30, 0);
  // Level L is read from entry 20 + L - 1: level 1 from entry 20 (5 %), level 10 from entry 29 (50
  // %), the last of the 30.
  for (int i = 0; i < 10; ++i) s.player().m_DataFarming[20 + i] = 5 * (i + 1);  // level L: 5 (L) %
  // A stack made by hand fixes the price at 50 without touching the inventory. Its amount of 4
  // must not show in the result, as the bonus is per unit.
  auto stack = std::make_shared<c_ItemInventory>();
  stack->m_Price = 50;
  stack->m_Amount = 4;
  stack->m_Type = e_TypeNode::Crops;
  m.m_ItemSell = stack;
  // Fractions are dropped: level 1 gives 5 % of 50 = 2.5, so 2; level 3 gives 15 % = 7.5, so 7;
  // level 10 gives 25. Level 11 lies past the table and gives 0, and at stall 1 the farming level
  // counts for nothing.
  struct Case {
    int stall, level, bonus;
  } cases[] = {{3, 0, 0}, {3, 1, 2}, {3, 3, 7}, {3, 10, 25}, {3, 11, 0}, {1, 5, 0}};
  for (const auto& c : cases) {
    m.m_IDMarket = c.stall;
    s.player().m_PlayerLevelMastery[2] = c.level;
    m.f_Inflasi();
    EXPECT_EQ(m.m_PriceInflasi, c.bonus) << "stall " << c.stall << " level " << c.level;
  }
}

// The shipped tables: the mining bonus stays a bonus at every level (it once doubled the
// price from level 8), and a table that would do so does not load.
TEST(Market, TheMiningBonusStaysBelowHalfThePrice) {
  Stalls s;
  Market& m = s.market();
  for (int level = 1; level <= 10; ++level) {
    s.player().m_PlayerLevelMastery[0] = level;
    // On a price of 100 the bonus reads directly as a percentage.
    EXPECT_LE(m.f_InflasiMineral(100), Activity_Session::kMaxSaleBonus) << level;
  }
  // The loop left the mastery at 10, so this is the top level's bonus.
  EXPECT_EQ(m.f_InflasiMineral(100), 30);
}

TEST(Market, ASaleBonusTableThatDoublesThePriceDoesNotLoad) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's copy; the removal next
  // clears what an interrupted run with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("pantry-bonus-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(PANTRY_CONTENT_DIR, dir, fs::copy_options::recursive);
  auto j = nlohmann::json::parse(std::ifstream(dir / "activities/display.json"));
  // A bonus of 100 % would double the price. In the layout of the farming test above, entry 27 is
  // level 8.
  j["m_DataMining"][27] = 100;
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the world reads it.
  std::ofstream(dir / "activities/display.json") << j.dump();
  engine::EngineOptions o;
  o.content_dir = dir;
  o.fixed_time = engine::parse_iso8601("2026-12-22T10:00:00Z");
  engine::Engine e(o);
  World w(e, Settings{});
  // A bad table shows as a world that is not ok, with an error that must name both the file and
  // the field.
  EXPECT_FALSE(w.ok());
  EXPECT_NE(w.error().find("display.json"), std::string::npos) << w.error();
  EXPECT_NE(w.error().find("m_DataMining"), std::string::npos) << w.error();
  fs::remove_all(dir);
}

TEST(Market, TinyCategorySalePlaysNoCoinSound) {
  Stalls s;
  const auto& log = s.first_of(e_TypeNode::Logs);
  Inventory::m_Instance->f_AddInventory(log.m_LootName, 1, 1);
  // Forces the whole sale to be worth 1 Receh: one log at a price of 1. It is still reported, only
  // without the sound.
  Inventory::m_Instance->f_Stacks()[0]->m_Price = 1;
  ASSERT_TRUE(s.verb("stall", {"1"}).ok);
  // Counted after the stall is open, so a sound from opening it cannot blur the comparison.
  const size_t before = s.duit();
  ASSERT_TRUE(s.verb("sell", {"all"}).ok);
  EXPECT_EQ(s.duit(), before);
  EXPECT_EQ(s.sell_reports(), (std::vector<float>{1.0f}));
}

TEST(Market, RupyShareOfAPartlyCoveredUpgrade) {
  // The price asked is the missing share of the Rupy price. Coins count in whole units of 10,000
  // Receh, so 25,000 is 2 units and 5,000 is none. First row: 2 of 7 missing, 10 * 2 / 7 = 2.86,
  // so 3 is asked. Holdings above the need count only up to it, as with 9 held of 6 in the third
  // row.
  struct Case {
    std::vector<int> required, held;
    int price, receh, rupy, asked;
  } cases[] = {
      // Every item held, no coins for 25,000 Receh: 0 of 2 coin units, 5 of 7 counted.
      {{5}, {5}, 25000, 0, 10, 3},
      {{5}, {5}, 25000, 30000, 10, 1},  // everything covered: the share is 0, 1 is asked
      {{4, 6}, {2, 9}, 20000, 10000, 50, 13},  // owned 1 + 2 + 6 = 9 of 12: 12.5
      {{}, {}, 5000, 0, 7, 7},          // nothing to count: the whole Rupy price
  };
  Stalls s;
  for (const auto& c : cases) {
    s.player().m_RecehCurrency(c.receh);
    // Closed before each case, so the check below proves that this call opened it.
    s.market().m_PopupRupy->set_active(false);
    s.market().f_SizeRupy(c.required, c.held, c.price, c.rupy, true, 0);
    EXPECT_EQ(s.market().m_UpgradeRupyAmount, c.asked) << c.price << " " << c.receh;
    EXPECT_TRUE(s.market().m_PopupRupy->active());
    EXPECT_EQ(s.market().m_TextUpgradeRupyAmount->text, std::to_string(c.asked) + " Rupy?");
  }
}

// A prompt left open (another upgrade tapped before answering it) stays open and asks the new amount.
TEST(Market, ARupyPromptAskedAgainStaysOpenWithTheNewAmount) {
  Stalls s;
  s.player().m_RecehCurrency(0);
  s.market().f_SizeRupy({}, {}, 5000, 6, false, 0);
  // If the call merely toggled the prompt, this second one would close it.
  s.market().f_SizeRupy({}, {}, 5000, 12, false, 0);
  EXPECT_TRUE(s.market().m_PopupRupy->active());
  EXPECT_EQ(s.market().m_UpgradeRupyAmount, 12);
  EXPECT_EQ(s.market().m_TextUpgradeRupyAmount->text, "12 Rupy?");
}

TEST(Market, BuyingSideItemsChargesTheMasterPrice) {
  Stalls s;
  s.player().m_RecehCurrency(100);
  ASSERT_TRUE(s.verb("stall", {"3"}).ok);
  // The card shows the definition's price; the purchase charges the master data's.
  const SideItem_Scriptable* seed = nullptr;
  for (const auto& d : s.player().m_SideItem)
    if (d.m_Type == e_SideTypeItem::seed && d.m_ItemId == 2) seed = &d;
  ASSERT_NE(seed, nullptr);
  // Looked up by the definition's master id, the key that joins a side item to its row in the
  // price table.
  const int price = find_price(Inventory::m_Instance->f_Prices(), seed->m_MasterID)->m_Price;
  // The arguments are the item id and the amount.
  auto bought = s.verb("buy", {"2", "4"});
  ASSERT_TRUE(bought.ok) << bought.message;
  EXPECT_EQ(Side_Inventory::m_Insatnce->f_Amount(2, e_SideTypeItem::seed), 4);
  EXPECT_EQ(s.player().m_RecehCurrency(), 100 - 4 * price);
  EXPECT_FALSE(MarketSide::m_Instance->m_BuyTab->active());

  // Bait comes in packs; a stall sells only its own kind.
  ASSERT_TRUE(s.verb("stall", {"2"}).ok);
  EXPECT_FALSE(s.verb("buy", {"99"}).ok);
  ASSERT_TRUE(s.verb("buy", {"1", "2"}).ok);
  const SideItem_Scriptable& bait = *std::find_if(s.player().m_SideItem.begin(), s.player().m_SideItem.end(),
                                                  [](const auto& d) { return d.m_Type == e_SideTypeItem::bait && d.m_ItemId == 1; });
  // The amount held counts single baits, so two packs give twice the pack size.
  EXPECT_EQ(Side_Inventory::m_Insatnce->f_Amount(1, e_SideTypeItem::bait), 2 * bait.m_BaitAmount);

  // Too little Receh: nothing changes.
  s.player().m_RecehCurrency(1);
  // Item ids are per kind, so the seed stall must be open again for 2 to mean the seed and not a
  // bait.
  ASSERT_TRUE(s.verb("stall", {"3"}).ok);
  EXPECT_FALSE(s.verb("buy", {"2", "50"}).ok);
  // Still the 4 seeds from the first purchase.
  EXPECT_EQ(Side_Inventory::m_Insatnce->f_Amount(2, e_SideTypeItem::seed), 4);
  EXPECT_EQ(s.player().m_RecehCurrency(), 1);
}

TEST(Market, TutorialBuysExactlyOneOfTheFirstItem) {
  Stalls s;
  s.player().m_RecehCurrency(100);
  // The tutorial's limits need both this flag and the step set below.
  s.player().m_FirstLogin = true;
  Game_Manager::m_Instance->m_IndexTutorial = 50;  // the step that asks for a seed
  EXPECT_FALSE(ManageMarket::f_TutorialAllows(2, 50));
  ASSERT_TRUE(s.verb("stall", {"3"}).ok);
  EXPECT_FALSE(s.verb("buy", {"2"}).ok) << "only the first seed";
  // 5 are asked for, but the tutorial cuts the amount to 1, in the stock and in the report alike.
  ASSERT_TRUE(s.verb("buy", {"1", "5"}).ok);
  EXPECT_EQ(Side_Inventory::m_Insatnce->f_Amount(1, e_SideTypeItem::seed), 1);
  EXPECT_NE(std::find(s.reports.begin(), s.reports.end(), std::make_pair(e_Goaltype::seed, 1.0f)), s.reports.end());
}

TEST(Market, TheKeepersNameAndTheStallsTitleAreInThePlayersLanguage) {
  Stalls s;
  const std::string name = s.player().m_NameNpc[5];
  auto& strings = s.engine.strings();
  // The test adds its own Spanish entry, keyed by the keeper's stored name, so it does not depend
  // on a shipped translation.
  strings.set("es", Player_Data::kNpcNameTable, name, "Tío " + name);
  const auto& locales = strings.locales();
  const auto es = std::find_if(locales.begin(), locales.end(), [](const auto& l) { return l.code == "es"; });
  // Languages are selected by their position in the list, so the position is worked out from the
  // code.
  strings.select(static_cast<int>(es - locales.begin()));
  const auto opened = s.verb("stall", {"4"});
  ASSERT_TRUE(opened.ok);
  EXPECT_EQ(s.market().m_NpcName->text, "Tío " + name);
  // The stall's title too, on its screen and in the console's answer.
  const std::string title = strings.get("Labels", "BreedingStall");
  EXPECT_EQ(s.market().m_TittleShop->text, title);
  // A search from the end limited to position 0 matches only at the start: the message must begin
  // with title and name.
  EXPECT_EQ(opened.message.rfind(title + ", Tío " + name, 0), 0u) << opened.message;
}

TEST(Market, ItemNamesReadInThePlayersLanguageAndFollowAChangeOfLanguage) {
  Stalls s;
  s.player().m_RecehCurrency(100);
  ASSERT_TRUE(s.verb("lang", {"es"}).ok);
  ASSERT_TRUE(s.verb("stall", {"3"}).ok);
  // The reference is kept across the change of language below, so the second check reads the same
  // widget, without the stall being opened again.
  const engine::Text& card = *MarketSide::m_Instance->f_Card(1)->find_as<engine::Text>("Label");
  EXPECT_EQ(card.text, "Semilla de rábano (2 Receh)");
  const auto bought = s.verb("buy", {"1", "2"});
  ASSERT_TRUE(bought.ok) << bought.message;
  EXPECT_NE(bought.message.find("Semilla de rábano"), std::string::npos) << bought.message;
  ASSERT_TRUE(s.verb("lang", {"en"}).ok);
  EXPECT_EQ(card.text, "Radish Seed (2 Receh)");
  // What is kept and sent stays the identifier.
  EXPECT_EQ(MarketSide::m_Instance->m_SideItem.m_NameShow, "Radish Seed");
}

TEST(Market, LeavingTheMarketFreesTab8) {
  Stalls s;
  ASSERT_TRUE(s.verb("stall", {"4"}).ok);
  EXPECT_EQ(s.market().m_NpcName->text, s.player().m_NameNpc[5]);
  s.enter("Home", e_Activities::Home);
  // Both instance pointers must be cleared on leaving, as the tab and the verb below are used with
  // no market there.
  EXPECT_EQ(Market::m_Instance, nullptr);
  EXPECT_EQ(MarketSide::m_Instance, nullptr);
  Game_Manager::m_Instance->f_OpenTabGame(8);  // nothing to open, nothing breaks
  EXPECT_FALSE(s.verb("sell", {"all"}).ok);
}

}  // namespace
}  // namespace game
