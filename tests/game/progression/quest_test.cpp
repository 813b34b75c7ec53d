// Quests in a whole session on the shipped content with a fixed clock and seed: every goal
// counted from the action that reports it, levels and their rewards, the planner list,
// special goals, the secret missions, the offerwall stages and quests in the save.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "game/activities/spawn_node.h"
#include "game/core/currency.h"
#include "game/items/inventory.h"
#include "game/items/side_inventory.h"
#include "game/persistence/save_manager.h"
#include "game/persistence/save_records.h"
#include "game/progression/quest_catalogue.h"
#include "game/ui/ui_manager.h"
#include "tests/game/progression/quest_fixture.h"

namespace game {
namespace {

using testing::make_quest;
using testing::QuestSession;

// Large enough that no level is finished, so progress is neither capped at a target nor reset to
// zero before it is checked.
constexpr int kBig = 100000;  // a target no single test reaches

// Strikes until the condition holds, which is tested before the first strike. The limit of 200
// strikes at 0.4 seconds is 80 seconds of game time. Running out is not reported here, so the
// caller has to check the result.
void strike_until(QuestSession& s, const std::function<bool()>& done) {
  for (int i = 0; i < 200 && !done(); ++i) {
    s.verb("strike");
    s.engine.run_for(0.4);
  }
}

// Looks up the item's definition by kind and number. With no match nothing is added, and the
// failure shows only at the verb that needs the item.
void give_side(QuestSession& s, e_SideTypeItem type, int id, int amount) {
  for (const auto& def : s.player().m_SideItem)
    if (def.m_Type == type && def.m_ItemId == id) Side_Inventory::m_Insatnce->f_AddSideItem(def, amount, type);
}

// Enters the area and buys its first lot or pen with just enough Receh.
void buy_first(QuestSession& s, const char* area, e_Activities a, const char* verb, int price) {
  s.enter(area, a);
  // The price must be exact or higher, or the purchase is refused: 100 for the first lot and 200
  // for the first pen in the calls below.
  s.player().m_RecehCurrency(price);
  // A failed ASSERT leaves only this helper. The calling test goes on, and its own checks then
  // fail as well.
  ASSERT_TRUE(s.verb(verb, {"1"}).ok);
}

// Takes an item from the shipped content by kind, so the tests do not depend on a particular name.
// The reference points into the inventory's own list and must not outlive the session. The
// exception makes a missing kind a failed test.
const LootDatabase_Scriptable& first_item(e_TypeNode type) {
  for (const auto& i : Inventory::m_Instance->m_Items)
    if (i.m_Type == type) return i;
  throw std::runtime_error("no item of that kind");
}

TEST(Quests, EveryGoalCountsFromTheActionThatReportsIt) {
  // Pairs a goal with the game action that should report it. The action works through verbs and
  // managers where it can, so the test covers the path to the report and not just the counting.
  struct Case {
    e_Goaltype goal;
    std::function<void(QuestSession&)> act;
  };
  auto progressed = [](QuestSession& s) { return s.quest(1).m_Goal.t_CurrentAmount > 0; };
  // Builds an action that strikes in the given area until quest 1 has progressed. The returned
  // function outlives this call, so it holds copies of the area, the activity and the check.
  auto mine = [progressed](const char* area, e_Activities a) {
    return [progressed, area, a](QuestSession& s) {
      s.enter(area, a);
      strike_until(s, [&] { return progressed(s); });
    };
  };
  const Case cases[] = {
      {e_Goaltype::Mineral, mine("Mining", e_Activities::Mining)},
      {e_Goaltype::Stone, mine("Mining", e_Activities::Mining)},
      {e_Goaltype::Logs, mine("Carpentry", e_Activities::Carpentry)},
      {e_Goaltype::Tree, mine("Carpentry", e_Activities::Carpentry)},
      {e_Goaltype::Energy, mine("Mining", e_Activities::Mining)},
      {e_Goaltype::Fish,
       [](QuestSession& s) {
         Game_Manager::m_Instance->f_ItemDrops({}, first_item(e_TypeNode::Fish).m_LootName, e_Goaltype::Fish, 1, 2);
       }},
      {e_Goaltype::Crops,
       [](QuestSession& s) {
         // The order matters: the lot must be owned and the seed in stock before planting. The
         // crop then gets 61 seconds of game time, because the harvest verb is expected to
         // succeed.
         buy_first(s, "Farming", e_Activities::Farming, "lot", 100);
         give_side(s, e_SideTypeItem::seed, 1, 1);
         ASSERT_TRUE(s.verb("plant", {"1", "1"}).ok);
         s.engine.run_for(61);
         ASSERT_TRUE(s.verb("harvest", {"1"}).ok);
         // Leaves time for the harvested goods to arrive, since the crops may be counted only some
         // frames after the verb.
         s.engine.run_for(0.5);
       }},
      {e_Goaltype::FarmLots, [](QuestSession& s) { buy_first(s, "Farming", e_Activities::Farming, "lot", 100); }},
      {e_Goaltype::BreedingStation,
       [](QuestSession& s) { buy_first(s, "Breeding", e_Activities::Breeding, "pen", 200); }},
      {e_Goaltype::Mob,
       [](QuestSession& s) {
         // The same course as for crops: buy the pen, put the animal in, wait 30.5 seconds,
         // collect, and allow half a second for the goods to be counted.
         buy_first(s, "Breeding", e_Activities::Breeding, "pen", 200);
         give_side(s, e_SideTypeItem::mob, 1, 1);
         ASSERT_TRUE(s.verb("parent", {"1", "1"}).ok);
         s.engine.run_for(30.5);
         ASSERT_TRUE(s.verb("pen", {"1"}).ok);
         s.engine.run_for(0.5);
       }},
      {e_Goaltype::Sell,
       [](QuestSession& s) {
         // Something has to be in stock before the stall is opened, or "sell all" would have
         // nothing to sell and no report would follow.
         Inventory::m_Instance->f_AddInventory(first_item(e_TypeNode::Mineral).m_LootName, 3, 1);
         s.enter("Market", e_Activities::Market);
         ASSERT_TRUE(s.verb("stall", {"0"}).ok);
         ASSERT_TRUE(s.verb("sell", {"all"}).ok);
       }},
      {e_Goaltype::Gold, [](QuestSession&) { Currency_Manager::m_Instance->f_AddReceh(25); }},
      {e_Goaltype::Cookalog,
       [](QuestSession&) { Inventory::m_Instance->f_AddInventory(first_item(e_TypeNode::Crops).m_LootName, 1, 1); }},
      {e_Goaltype::Opentab,
       [](QuestSession& s) {
         s.player().m_FirstLogin = true;
         Game_Manager::m_Instance->f_OpenTabGame(9);
       }},
      {e_Goaltype::botol,
       [](QuestSession& s) {
         s.player().m_FirstLogin = true;
         Game_Manager::m_Instance->f_AddUnlimitedTime(10);
       }},
      {e_Goaltype::UpgradePickaxe, [](QuestSession& s) { s.qm().f_ReportToolUpgrade(0); }},
      {e_Goaltype::UpgradeAxe, [](QuestSession& s) { s.qm().f_ReportToolUpgrade(1); }},
      {e_Goaltype::UpgradeRode, [](QuestSession& s) { s.qm().f_ReportToolUpgrade(2); }},
      {e_Goaltype::UpgradeSickle, [](QuestSession& s) { s.qm().f_ReportToolUpgrade(3); }},
      {e_Goaltype::UpgradeRumah, [](QuestSession& s) { s.qm().f_ReportHouseLevel(9); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(goal_type_name(c.goal)));
    // Each case gets a session of its own with a single quest, so stock, money and progress from
    // an earlier action cannot satisfy a later one.
    QuestSession s({make_quest(1, c.goal, {kBig, kBig})});
    c.act(s);
    EXPECT_GT(s.quest(1).m_Goal.t_CurrentAmount, 0);
  }
}

// Covers two goals whose count is not simply the change in the player's balance.
TEST(Quests, EnergyCountsAlsoWhileSpendingIsFreeAndSpendingReceh) {
  QuestSession s({make_quest(1, e_Goaltype::Energy, {kBig, kBig}), make_quest(2, e_Goaltype::Gold, {kBig, kBig})});
  // In unlimited time the energy stays where it is, yet the quest must still move. Counting the
  // drop in m_CurrEnergy would give 0 here.
  s.player().m_IsunlimitedTime = true;
  const float energy = s.player().m_CurrEnergy;
  Game_Manager::m_Instance->f_SubtructEnergy(3);  // a cast
  EXPECT_EQ(s.player().m_CurrEnergy, energy);
  // The 3 above selects the entry of m_ConsumeEnergy, so the expected progress is that entry's
  // cost and not 3.
  EXPECT_EQ(s.quest(1).m_Goal.t_CurrentAmount, s.player().m_ConsumeEnergy[3]);
  // Receh taken away is no gain: the Receh quest keeps its progress.
  Currency_Manager::m_Instance->f_AddReceh(40);
  // After +40 and -30 the balance has grown by 10, but the quest stays at 40 because only gains
  // are reported.
  Currency_Manager::m_Instance->f_AddReceh(-30);
  EXPECT_EQ(s.quest(2).m_Goal.t_CurrentAmount, 40);
}

// A report walks the active quests in order, adding its amount to those with a matching goal, and
// ends at the first one that reaches a level. List order therefore decides who gets the progress.
TEST(Quests, AReportFinishesOneLevelAtMostAndStopsTheWalk) {
  QuestSession s({make_quest(1, e_Goaltype::Fish, {4, 10, 10}), make_quest(2, e_Goaltype::Fish, {5, 5})});
  c_Quest& first = s.quest(1);
  // Starts at 3 of 4, so the report of 3 makes 6. The quest stores 4, the surplus 2 is dropped,
  // and the next level asks for 10 in all because progress is not reset.
  first.m_Goal.t_CurrentAmount = 3;
  s.qm().f_CheckQuestIsDone(e_Goaltype::Fish, 3, "Sardine", 1);
  EXPECT_EQ(first.m_Goal.m_Level, 1);
  EXPECT_EQ(first.m_Goal.t_CurrentAmount, 4);  // stored at most the target of the level reached
  EXPECT_EQ(first.m_Goal.m_RequiredAmount, 10);
  EXPECT_TRUE(first.m_Goal.m_IsTakeReward);
  EXPECT_EQ(first.m_Reward, 1);
  EXPECT_TRUE(first.m_IsClaim);
  EXPECT_EQ(s.player().m_RewardPlannerCount, 1);
  EXPECT_EQ(s.quest(2).m_Goal.t_CurrentAmount, 0) << "the second quest gets nothing of that report";
  // Now 4 + 1 = 5 is short of 10, so no level is finished and the walk goes on to the second
  // quest.
  s.qm().f_CheckQuestIsDone(e_Goaltype::Fish, 1, "Sardine", 1);
  EXPECT_EQ(first.m_Goal.t_CurrentAmount, 5);
  EXPECT_EQ(s.quest(2).m_Goal.t_CurrentAmount, 1);
  // Another goal's report finishes nothing, even one whose progress stands at its target.
  s.qm().f_CheckQuestIsDone(e_Goaltype::Mineral, 1, "Copper Ore", 1);
  EXPECT_EQ(s.quest(2).m_Goal.m_Level, 0);
}

// Follows a quest that starts each level from zero. Three targets allow two level-ups, after which
// it is at its last level.
TEST(Quests, ResetLevelsExactAndPastTheTargetAndAFinishedQuestWaitsForItsClaim) {
  QuestSession s({make_quest(1, e_Goaltype::Mineral, {2, 3, 3}, e_QuestGroup::MiningMaster, /*reset=*/true),
                  make_quest(2, e_Goaltype::Mineral, {kBig, kBig})});
  c_Quest& q = s.quest(1);
  // Reaching the target exactly must count as reaching it, and the progress goes back to 0 for the
  // next level.
  s.qm().f_CheckQuestIsDone(e_Goaltype::Mineral, 2, "Copper Ore", 1);  // exactly the target
  EXPECT_EQ(q.m_Goal.m_Level, 1);
  EXPECT_EQ(q.m_Goal.t_CurrentAmount, 0);
  EXPECT_TRUE(q.m_IsActive);
  // Seven would cover the target of 3 twice over, but one report gives one level and the remaining
  // 4 are not carried on, not even to the second quest.
  s.qm().f_CheckQuestIsDone(e_Goaltype::Mineral, 7, "Copper Ore", 1);  // past it in one report
  EXPECT_EQ(q.m_Goal.m_Level, 2);
  EXPECT_EQ(q.m_Reward, 2);
  EXPECT_EQ(s.quest(2).m_Goal.t_CurrentAmount, 0);
  // At its last level with the rewards unclaimed: still listed, no longer counting, so the
  // next report goes on to the quest after it.
  ASSERT_EQ(s.qm().m_QuestActive.size(), 2u);
  // The active list holds pointers to the elements of m_Quest. Replacing that vector makes the
  // pointers invalid until f_ActivatePlanner builds the list again.
  EXPECT_EQ(s.qm().m_QuestActive[0], &q);
  EXPECT_FALSE(q.m_IsActive);
  // Targets are indexed by level, and level 2 is still looked up after the last level-up. That is
  // why a quest needs one target more than it has levels to gain.
  EXPECT_EQ(q.m_Goal.m_RequiredAmount, 3);  // the extra last target
  s.qm().f_CheckQuestIsDone(e_Goaltype::Mineral, 4, "Copper Ore", 1);
  EXPECT_EQ(q.m_Goal.m_Level, 2);
  EXPECT_EQ(s.quest(2).m_Goal.t_CurrentAmount, 4);
}

// A special quest looks at the item's name as well as the goal, so two items of the same goal must
// be treated differently.
TEST(Quests, SpecialGoalsCountOnlyTheirClassOfItem) {
  struct Case {
    c_QuestGoal::e_TypeSpesialQuest kind;
    e_Goaltype goal;
    const char* counted;
    const char* ignored;
  };
  // The names are items of the shipped content. The Basic case has no counted item, so only its
  // refusal of an ore is checked.
  const Case cases[] = {
      {c_QuestGoal::e_TypeSpesialQuest::Legendary, e_Goaltype::Fish, "Golden Koi", "Sardine"},
      {c_QuestGoal::e_TypeSpesialQuest::Ore, e_Goaltype::Mineral, "Copper Ore", "Quartz"},
      {c_QuestGoal::e_TypeSpesialQuest::Gemstones, e_Goaltype::Mineral, "Amethyst", "Copper Ore"},
      {c_QuestGoal::e_TypeSpesialQuest::Basic, e_Goaltype::Mineral, nullptr, "Copper Ore"},
  };
  for (const auto& c : cases) {
    c_Quest q = make_quest(1, c.goal, {kBig, kBig});
    q.m_Goal.m_SpesialQuest = true;
    q.m_Goal.m_TypeSpesialQuest = c.kind;
    QuestSession s({q});
    // The ignored item is reported first, while the progress is still 0. The 2 after the second
    // report can then only come from the counted item.
    s.qm().f_CheckQuestIsDone(c.goal, 2, c.ignored, 1);
    EXPECT_EQ(s.quest(1).m_Goal.t_CurrentAmount, 0) << c.ignored;
    if (!c.counted) continue;
    s.qm().f_CheckQuestIsDone(c.goal, 2, c.counted, 1);
    EXPECT_EQ(s.quest(1).m_Goal.t_CurrentAmount, 2) << c.counted;
  }
}

TEST(Quests, TheListShowsRestaurantQuestsOnlyInTheirPhaseAndNothingFinishedAndClaimed) {
  c_Quest claimed = make_quest(3, e_Goaltype::Fish, {1, 1});
  // Two targets make level 1 the last, and with no reward waiting nothing is left to do or claim.
  // An unclaimed reward would keep the quest in the list.
  claimed.m_Goal.m_Level = 1;
  QuestSession s({make_quest(1, e_Goaltype::Crops, {5, 5}, e_QuestGroup::TheWorldRestaurant),
                  make_quest(2, e_Goaltype::Crops, {5, 5}, e_QuestGroup::Regular), claimed});
  ASSERT_EQ(s.qm().m_QuestActive.size(), 1u);
  EXPECT_EQ(s.qm().m_QuestActive[0]->m_IdLocal, 2);
  // Switching the phase does not by itself rebuild the list in this test; f_ActivatePlanner after
  // it applies the new state.
  SaveManager::m_Instance->m_Values.m_IsUntoucableActive.write(true);
  s.qm().f_ActivatePlanner();
  ASSERT_EQ(s.qm().m_QuestActive.size(), 2u);
  // The restaurant quest comes back in its authored place ahead of quest 2, and is not appended at
  // the end.
  EXPECT_EQ(s.qm().m_QuestActive[0]->m_IdLocal, 1);
  // The phase over: the restaurant quest leaves the list and stops counting.
  SaveManager::m_Instance->m_Values.m_IsUntoucableActive.write(false);
  s.qm().f_ActivatePlanner();
  // The active mark has to be cleared along with the list entry, because a quest that kept it
  // would go on collecting progress out of sight.
  EXPECT_FALSE(s.quest(1).m_IsActive);
  EXPECT_EQ(s.qm().m_QuestActive.size(), 1u);
}

// The order inside f_SkipTutorial is what matters here: the quests must be active before the gifts
// are paid out.
TEST(Quests, SkippingTheTutorialListsThePlannerQuestsBeforeItsGiftsAreGranted) {
  QuestSession s;
  s.player().m_FirstLogin = true;
  // Assigned directly and not through use(), which would list the quests at once and hide a wrong
  // order.
  s.qm().m_Quest = {make_quest(1, e_Goaltype::Gold, {kBig, kBig}), make_quest(2, e_Goaltype::Fish, {5, 5})};
  s.qm().m_QuestActive.clear();
  s.engine.run_for(0.3);
  UI_Manager::m_Instance->f_SkipTutorial();
  EXPECT_FALSE(s.player().m_FirstLogin);
  ASSERT_EQ(s.qm().m_QuestActive.size(), 2u);
  // The gifts reach the quest through the normal Receh report. Had they been granted before the
  // listing, the quest would stand at 0.
  EXPECT_EQ(s.quest(1).m_Goal.t_CurrentAmount, 8500) << "the Receh of the skipped steps";
}

// The ticks come in the order house, energy, Cookalog and depend on whether those quests have
// finished a level. The villa depends on the number of finished quests in the BetterLife group.
TEST(Quests, SecretMissionsAndTheVillaFollowTheirQuests) {
  QuestSession s({make_quest(1, e_Goaltype::UpgradeRumah, {1, 1}, e_QuestGroup::NextLandlord),
                  make_quest(2, e_Goaltype::Energy, {5, 5}, e_QuestGroup::BetterLife),
                  make_quest(3, e_Goaltype::Cookalog, {1, 1}, e_QuestGroup::BetterLife),
                  make_quest(4, e_Goaltype::Sell, {5, 5}, e_QuestGroup::BetterLife)});
  EXPECT_EQ(s.qm().f_SecretMissionTicks(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(s.qm().f_SecretMissionPanelShown());
  s.qm().f_ReportHouseLevel(4);
  s.qm().f_CheckQuestIsDone(e_Goaltype::Cookalog, 1, "", 1);
  // The house report and the Cookalog report each reach a target of 1, while the energy quest has
  // nothing yet, so the middle tick is open.
  EXPECT_EQ(s.qm().f_SecretMissionTicks(), (std::vector<bool>{true, false, true}));
  s.qm().f_CheckQuestIsDone(e_Goaltype::Energy, 5, "", 1);
  EXPECT_EQ(s.qm().f_SecretMissionTicks(), (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(s.qm().m_IsPostClaimVilla) << "two BetterLife quests finished";
  EXPECT_TRUE(s.qm().f_SecretMissionPanelShown());
  // The third finished BetterLife quest sets the villa flag, and with it the panel goes. The house
  // quest belongs to another group and does not count: with it there were already three finished
  // quests before this line.
  s.qm().f_CheckQuestIsDone(e_Goaltype::Sell, 5, "", 1);
  EXPECT_TRUE(s.qm().m_IsPostClaimVilla);
  EXPECT_FALSE(s.qm().f_SecretMissionPanelShown());
  // The flag goes into the progress section, so the villa need not be earned again after a load.
  EXPECT_TRUE(nlohmann::json::parse(f_ToJson(SaveManager::m_Instance->SaveProgress()))["m_IsPostClaimVilla"]);
}

TEST(Quests, OfferwallStagesReportToTheirOwnList) {
  QuestSession s;
  int multi = 0, single = 0;
  // Listens to the reports and counts the two offerwall goals separately; the comparisons add 1 or
  // 0. The check on the list number runs for each report, so one sent to the planner's list would
  // fail at once.
  s.qm().m_OnReport = [&](e_Goaltype t, float, const std::string&, int list) {
    EXPECT_EQ(list, Quest_Manager::kOfferWallList);
    multi += t == e_Goaltype::MultiReward;
    single += t == e_Goaltype::SingleReward;
  };
  // Stage 0: the first offerwall quest reaches its level; the offerwall's badge counts it.
  s.qm().f_MultyReward();
  // The reward goes to the offerwall's own counter, and the planner's badge stays at 0.
  EXPECT_EQ(s.qm().m_MultiReward[0].m_Reward, 1);
  EXPECT_EQ(s.player().m_RewardMultiRewardCount, 1);
  EXPECT_EQ(s.player().m_RewardPlannerCount, 0);
  // Stage 0 has already reported a MultiReward, so the counter starts again to leave only what
  // stage 2 adds.
  multi = 0;
  s.player().m_IndexOfferWallMultiReward = 2;
  // The 4 and the 5 are above 3, while the 3 itself is not, so two reports are expected. Counting
  // the 9 in the last place would give three.
  s.player().m_LevelTool = {4, 5, 1, 3, 0, 9};  // two tools above level 3; the node level does not count
  s.qm().f_MultyReward();
  EXPECT_EQ(multi, 2);
  s.player().m_IndexOfferWallMultiReward = 3;
  s.player().m_Homelevel = 11;
  s.qm().f_MultyReward();
  // The counter was not cleared after stage 2, so the house at level 11 adds one to the two from
  // the tools. The single counter was never cleared and covers all three stages.
  EXPECT_EQ(multi, 3);
  EXPECT_EQ(single, 1);
  // A stage past the list's end changes nothing.
  s.player().m_IndexOfferWallMultiReward = 99;
  s.qm().f_CheckMultiReward(s.qm().m_MultiReward);
  EXPECT_EQ(s.player().m_IndexOfferWallMultiReward, 99);
  // A SingleReward level is not counted on the planner's badge.
  s.player().m_IndexOfferWallMultiReward = 0;
  // Remembers the badge, since the earlier steps may have changed it and only the effect of the
  // next report is of interest.
  const int badge = s.player().m_RewardPlannerCount;
  s.player().m_Homelevel = 13;
  s.qm().f_SingleReward();
  EXPECT_EQ(s.player().m_RewardPlannerCount, badge);
}

// The authored list sets the order and the saved copies supply the state. This keeps a save usable
// when quests are added, moved or dropped between versions.
TEST(Quests, SavedQuestsMergeIntoTheAuthoredListByNumber) {
  QuestSession s;
  // A copy, because the load below changes the manager's list and the comparison needs the
  // untouched one.
  const auto authored = s.qm().m_Quest;
  ASSERT_GT(authored.size(), 3u);
  c_Quest played = authored[1];
  played.m_Goal.m_Level = 2;
  played.m_Goal.t_CurrentAmount = 7.5f;
  played.m_Reward = 1;
  played.m_IsClaim = true;
  c_Quest retired = make_quest(999, e_Goaltype::Fish, {1, 1});
  // A second copy of the same number at level 0, placed after the played one. The first copy in
  // the save wins, so the level must stay 2.
  c_Quest twice = played;
  twice.m_Goal.m_Level = 0;
  // A shorter save, in another order, with a quest this version no longer authors.
  s.qm().f_LoadQuests({retired, played, twice});
  // One more than authored: the unknown quest 999 is kept at the end, and the duplicate is not
  // added.
  ASSERT_EQ(s.qm().m_Quest.size(), authored.size() + 1);
  EXPECT_EQ(s.qm().m_Quest[0].m_IdLocal, authored[0].m_IdLocal);
  EXPECT_EQ(s.qm().m_Quest[1].m_Goal.m_Level, 2);
  EXPECT_EQ(s.qm().m_Quest[1].m_Reward, 1);
  EXPECT_EQ(s.qm().m_Quest.back().m_IdLocal, 999);

  // Through the progress section into a second session: the same levels, progress and
  // rewards, the offerwall list's with them.
  s.qm().m_MultiReward[1].m_Goal.m_Level = 1;
  s.qm().m_MultiReward[1].m_Reward = 1;
  // Rebuilds the active marks for the merged list before they are written, as m_IsActive is saved
  // too.
  s.qm().f_ActivatePlanner();
  // The state is carried over as text, so fields that are not written would be missing after the
  // load.
  const std::string text = f_ToJson(SaveManager::m_Instance->SaveProgress());
  QuestSession again;
  SaveManager::m_Instance->f_LoadProgress(text);
  ASSERT_EQ(again.qm().m_Quest.size(), s.qm().m_Quest.size());
  for (size_t i = 0; i < s.qm().m_Quest.size(); ++i) {
    const c_Quest& a = s.qm().m_Quest[i];
    const c_Quest& b = again.qm().m_Quest[i];
    EXPECT_EQ(b.m_IdLocal, a.m_IdLocal);
    EXPECT_EQ(b.m_Goal.m_Level, a.m_Goal.m_Level);
    EXPECT_EQ(b.m_Goal.t_CurrentAmount, a.m_Goal.t_CurrentAmount);
    EXPECT_EQ(b.m_Reward, a.m_Reward);
    EXPECT_EQ(b.m_IsActive, a.m_IsActive);
  }
  EXPECT_EQ(again.qm().m_QuestActive.size(), s.qm().m_QuestActive.size());
  ASSERT_EQ(again.qm().m_MultiReward.size(), s.qm().m_MultiReward.size());
  EXPECT_EQ(again.qm().m_MultiReward[1].m_Goal.m_Level, 1);
  EXPECT_EQ(again.qm().m_MultiReward[1].m_Reward, 1);

  // A save written before quests existed: every authored quest at its start.
  SaveManager::m_Instance->f_LoadProgress(R"({"m_Quest":[]})");
  // The merge starts from the authored list and not from the one in use, so the kept quest 999 is
  // gone again and no earlier progress shines through.
  ASSERT_EQ(again.qm().m_Quest.size(), authored.size());
  EXPECT_EQ(again.qm().m_Quest[1].m_Goal.m_Level, 0);
}

// Separates what belongs to the game's data from what belongs to the player. For certain quests
// the load replaces outdated targets, inserts or titles, while level and progress come from the
// save.
TEST(Quests, SavedCopiesOfOlderVersionsTakeTheAuthoredTargetsInsertsAndTitle) {
  QuestSession s;
  const auto authored = s.qm().m_Quest;
  auto stale = authored;
  for (auto& q : stale) {
    q.m_Goal.m_Level = 1;
    // Only the values change and the number of targets stays, so the level of 1 is still within
    // range. Every quest is made outdated, including those the load is meant to leave alone.
    q.m_Goal.m_RequiredGol.assign(q.m_Goal.m_RequiredGol.size(), 1);
    q.m_Goal.m_AddText.assign(q.m_Goal.m_AddText.size(), "old");
    q.m_Title = "old";
  }
  s.qm().f_LoadQuests(stale);  // the load puts them right, before any home start
  // Returns a copy of the quest. The number must be in the list, since the result of the search is
  // used without a check.
  auto find = [](const std::vector<c_Quest>& list, int id) {
    return *std::find_if(list.begin(), list.end(), [id](const c_Quest& q) { return q.m_IdLocal == id; });
  };
  EXPECT_EQ(find(s.qm().m_Quest, 20).m_Goal.m_RequiredGol, find(authored, 20).m_Goal.m_RequiredGol);
  EXPECT_EQ(find(s.qm().m_Quest, 12).m_Goal.m_AddText, find(authored, 12).m_Goal.m_AddText);
  EXPECT_EQ(find(s.qm().m_Quest, 11).m_Title, find(authored, 11).m_Title);
  EXPECT_EQ(find(s.qm().m_Quest, 11).m_Goal.m_Level, 1);  // the player's progress stays
  // Quest 1 is the control: it shows that the load does not simply overwrite every saved quest
  // with the authored one.
  EXPECT_EQ(find(s.qm().m_Quest, 1).m_Title, "old");       // other quests keep their saved copy
}

// Guards the link between quest numbers and text keys: a quest added without its texts would show
// a bare key on screen.
TEST(Quests, TheAuthoredCatalogueHasItsTextsInEveryLocale) {
  QuestSession s;
  auto& strings = s.engine.strings();
  // Points into the two lists, which is fine as long as neither is changed while the locales are
  // walked.
  std::vector<const c_Quest*> all;
  for (const auto& q : s.qm().m_Quest) all.push_back(&q);
  for (const auto& q : s.qm().m_MultiReward) all.push_back(&q);
  for (int locale = 0; locale < static_cast<int>(strings.locales().size()); ++locale) {
    strings.select(locale);
    for (const c_Quest* q : all) {
      // Each quest needs two keys, "p" and "t" followed by its number. A key without a text comes
      // back as itself, so a result equal to the key means the text is missing.
      for (const std::string& key : {"p" + std::to_string(q->m_IdLocal), "t" + std::to_string(q->m_IdLocal)})
        EXPECT_NE(strings.get("planner", key), key) << strings.selected_code() << " " << key;
      // Inserts are not shown as they stand but complete a key in the "Etc" table, so they need a
      // text in each locale as well.
      for (const auto& insert : q->m_Goal.m_AddText)
        EXPECT_NE(strings.get("Etc", "House" + insert), "House" + insert) << strings.selected_code();
    }
  }
  // Every group has planner quests; the data fix-up's quests are the ones it means.
  for (int g = 0; g <= 7; ++g)
    EXPECT_TRUE(std::any_of(s.qm().m_Quest.begin(), s.qm().m_Quest.end(), [g](const c_Quest& q) {
      // Both conditions are needed: a tutorial quest in the group would not give the planner's
      // panel a row.
      return q.m_QuestType == e_TypeQuest::Planner && static_cast<int>(q.m_QuestGroup) == g;
    })) << g;
  // The load addresses these quests by number. If the catalogue were renumbered, the corrections
  // for targets, inserts and title would land on other quests without any error, and these checks
  // would show it.
  EXPECT_EQ(s.quest(20).m_Goal.m_GoalType, e_Goaltype::Gold);
  EXPECT_EQ(s.quest(12).m_Goal.m_GoalType, e_Goaltype::UpgradeRumah);
  EXPECT_EQ(s.quest(11).m_Title, "Untouchable");
}

}  // namespace
}  // namespace game
