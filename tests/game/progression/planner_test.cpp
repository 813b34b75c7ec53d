// The planner screen, its group panels and list view, the tracker and the level-reached
// notice in a whole session with a hand-made quest list.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/persistence/save_manager.h"
#include "game/persistence/save_records.h"
#include "game/progression/planner_manager.h"
#include "game/progression/quest_tracker.h"
#include "game/ui/ui_manager.h"
#include "tests/game/progression/quest_fixture.h"

namespace game {
namespace {

using testing::make_quest;
using testing::QuestSession;

// Adds widget lookups to the quest session. The base class puts the quests in place first, so they
// are already listed when Home is entered and the interface appears.
struct PlannerSession : QuestSession {
  explicit PlannerSession(std::vector<c_Quest> quests) : QuestSession(std::move(quests)) {
    enter("Home", e_Activities::Home);  // the interface shows outside the register screen
  }
  PlannerManager& planner() { return *PlannerManager::m_Insatnce; }
  engine::Widget* at(const std::string& path) { return engine.stage().find("UI/" + path); }
  // A missing widget, or one that is not a text, gives a string naming the path. The failed
  // comparison then says which widget was wrong, where a null pointer would end the run.
  std::string text(const std::string& path) {
    auto* t = dynamic_cast<engine::Text*>(at(path));
    return t ? t->text : "<missing " + path + ">";
  }
  // True only if the widget's ancestors are active too. A path that does not exist counts as not
  // shown, so a false result alone does not prove that the widget is there.
  bool shown(const std::string& path) {
    auto* w = at(path);
    return w && w->active_in_hierarchy();
  }
};

TEST(Planner, OpeningFillsEachGroupPanelAndHidesTheEmptyOnes) {
  // Five targets make 4 the highest level. The inserts are deliberately outdated, so the house
  // name checked further down can only come from the fix-up made by f_UpdateQuest.
  c_Quest house = make_quest(12, e_Goaltype::UpgradeRumah, {1, 1, 1, 1, 1}, e_QuestGroup::NextLandlord, true);
  house.m_Goal.m_IsAddText = true;
  house.m_Goal.m_AddText = {"old", "old", "old", "old", "old"};
  // Built directly in its finished state: level 1 is the last for two targets, and one reward is
  // unclaimed. No report raised the planner's badge for it.
  c_Quest done = make_quest(2, e_Goaltype::Stone, {3, 3});
  done.m_Goal.m_Level = 1;
  done.m_Goal.t_CurrentAmount = 3;
  done.m_Reward = 1;
  done.m_IsClaim = true;
  PlannerSession s({make_quest(1, e_Goaltype::Mineral, {10, 20}), done, house,
                    make_quest(23, e_Goaltype::Gold, {100, 100}, e_QuestGroup::Regular)});
  s.qm().f_UpdateQuest();  // the house inserts of older saves are put right
  s.qm().f_ReportHouseLevel(4);
  ASSERT_TRUE(s.verb("planner").ok);
  EXPECT_TRUE(s.shown("Planner"));
  EXPECT_EQ(s.text("Planner/Panels/MiningMaster/Rows/Row0/Level"), "LV 1");
  EXPECT_EQ(s.text("Planner/Panels/MiningMaster/Rows/Row0/Progress"), "0/10");
  EXPECT_FALSE(s.shown("Planner/Panels/MiningMaster/Rows/Row0/Claim"));
  // At its last level with a reward waiting: still shown, with its claim button.
  EXPECT_EQ(s.text("Planner/Panels/MiningMaster/Rows/Row1/Level"), "LV 2");
  EXPECT_TRUE(s.shown("Planner/Panels/MiningMaster/Rows/Row1/Claim"));
  // The house quest names the house of its level; level 1 was reached at house level 4.
  EXPECT_EQ(s.text("Planner/Panels/NextLandlord/Rows/Row0/Quest"), "Build your home up to the Seaside Villa");
  EXPECT_FALSE(s.shown("Planner/Panels/FishingMastery"));
  // Group Regular: a panel without a name picture or a tracker number.
  EXPECT_TRUE(s.shown("Planner/Panels/Regular/Rows/Row0"));
  EXPECT_FALSE(s.shown("Planner/Panels/Regular/Track"));
  // One reward belongs to the hand-finished quest and one to the house quest. Counting reports
  // alone would give 1, since the first was never reported.
  EXPECT_EQ(s.player().m_RewardPlannerCount, 2) << "recounted from the rows";
}

TEST(Planner, ALevelReachedWhileOpenShowsItsNoticeAndItsClaimButton) {
  PlannerSession s({make_quest(1, e_Goaltype::Mineral, {2, 20}), make_quest(2, e_Goaltype::Fish, {5, 5})});
  ASSERT_TRUE(s.verb("planner").ok);
  // The screen is already open here, so the row, the badge and the notice have to be refreshed by
  // the report itself and not by the next opening.
  s.qm().f_CheckQuestIsDone(e_Goaltype::Mineral, 2, "Copper Ore", 1);
  EXPECT_TRUE(s.shown("Planner/Panels/MiningMaster/Rows/Row0/Claim"));
  EXPECT_EQ(s.text("Planner/Panels/MiningMaster/Rows/Row0/Level"), "LV 2");
  EXPECT_EQ(s.text("Main/PlannerButton/Badge"), "1");
  auto* pops = s.at("PopUps");
  ASSERT_NE(pops, nullptr);
  ASSERT_FALSE(pops->children().empty());
  // The newest notice is the last child. Its text is held as the key "p1", built from the quest's
  // number, so it can follow the language.
  const auto& pop = *pops->children().back();
  EXPECT_EQ(pop.find_as<engine::Text>("Text")->key, "p1");
  EXPECT_EQ(pop.find_as<engine::Text>("Notice")->text, "is updated on Finance");
}

TEST(Planner, MoreQuestsThanTheListViewHoldsAndTheOfferwallStageRow) {
  std::vector<c_Quest> many;
  // The group's panel grows to 35 rows, Row0 to Row34, while the list view keeps its fixed
  // kListRows entries. Quests beyond that number must not write past its end.
  for (int i = 1; i <= 35; ++i) many.push_back(make_quest(i, e_Goaltype::Logs, {100, 100}, e_QuestGroup::CuttingMastery));
  PlannerSession s(many);
  ASSERT_TRUE(s.verb("planner").ok);
  EXPECT_TRUE(s.shown("Planner/Panels/CuttingMastery/Rows/Row34"));
  EXPECT_EQ(s.planner().m_Planner.size(), PlannerManager::kListRows);
  // The planner verb toggles, so this second call closes the screen. f_OpenTabGame does the same
  // with the offerwall tab below.
  ASSERT_TRUE(s.verb("planner").ok);  // closed

  // The offerwall view shows the current stage's own quest in the stage's row.
  s.player().m_IndexOfferWallMultiReward = 2;
  // The progress is set on the stage's entry in m_MultiReward, not on a planner quest. The row at
  // the stage's index has to read that entry.
  s.qm().m_MultiReward[2].m_Goal.t_CurrentAmount = 3;
  Game_Manager::m_Instance->f_OpenTabGame(PlannerManager::kOfferWallTab);
  EXPECT_TRUE(s.shown("OfferWall/List/Row2"));
  EXPECT_EQ(s.text("OfferWall/List/Row2/Level"), "LV 3");
  EXPECT_EQ(s.text("OfferWall/List/Row2/Quest"), s.engine.strings().get("planner", "p" + std::to_string(s.qm().m_MultiReward[2].m_IdLocal), {{"p", ""}}));
  // The progress is padded to two digits here and the target is not, unlike the planner rows,
  // which show "0/10".
  EXPECT_EQ(s.text("OfferWall/List/Row2/Progress"), "03/5");
  EXPECT_FALSE(s.shown("OfferWall/List/Row0"));
  EXPECT_FALSE(s.shown("OfferWall/List/Row4"));
  Game_Manager::m_Instance->f_OpenTabGame(PlannerManager::kOfferWallTab);
  // A stage past the list's end shows no stage row.
  s.player().m_IndexOfferWallMultiReward = 40;
  Game_Manager::m_Instance->f_OpenTabGame(PlannerManager::kOfferWallTab);
  // With the index past the list's end the lookup must be skipped, and the row of the earlier
  // stage 2 must not be left standing either.
  for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(s.shown("OfferWall/List/Row" + std::to_string(i)));
}

TEST(Planner, TheTrackerFollowsTheChosenGroupAndTheSecretMissions) {
  // One quest in the group tracked at the start and two in BetterLife, so a change of group shows
  // in both the title and the rows.
  PlannerSession s({make_quest(1, e_Goaltype::Mineral, {10, 20}),
                    make_quest(30, e_Goaltype::Energy, {40, 40}, e_QuestGroup::BetterLife),
                    make_quest(31, e_Goaltype::Cookalog, {1, 1}, e_QuestGroup::BetterLife)});
  EXPECT_EQ(s.text("Main/Tracker/Tab/Title"), "Quest - Mining master");
  ASSERT_TRUE(s.verb("planner").ok);
  EXPECT_FALSE(s.verb("track", {"Nowhere"}).ok);
  ASSERT_TRUE(s.verb("track", {"BetterLife"}).ok);
  // The group's position in the enumeration. The text keys count from one, so group 4 has its name
  // under "g5".
  EXPECT_EQ(QuestTracker::m_Instance->m_IdTracker, 4);
  EXPECT_EQ(s.text("Planner/Panels/BetterLife/Track/Label"), "Tracked");
  EXPECT_EQ(s.text("Planner/Panels/MiningMaster/Track/Label"), "Track");
  // The argument of f_SubtructEnergy picks an entry of m_ConsumeEnergy and is not an amount. With
  // entry 3 set to 2, the call spends 2 energy and the row reads (2/40).
  Player_Data::m_Instance->m_ConsumeEnergy[3] = 2;  // a cast of the test's own cost
  Game_Manager::m_Instance->f_SubtructEnergy(3);
  EXPECT_EQ(s.text("Main/Tracker/Tab/Title"), "Quest - A better life");
  EXPECT_EQ(s.text("Main/Tracker/Tab/Rows/Row0/Local"), "Spend energy on honest work (2/40)");
  // The chosen group is part of the extra section, so it is kept across a save.
  EXPECT_EQ(nlohmann::json::parse(f_ToJson(SaveManager::m_Instance->f_Extra()))["m_IdTracker"], 4);
  // The group's name follows the language.
  ASSERT_TRUE(s.verb("lang", {"es"}).ok);
  EXPECT_EQ(s.text("Main/Tracker/Tab/Title"), "Misión - " + s.engine.strings().get("planner", "g5"));
  // So do the console's answers about the planner.
  const auto unknown = s.verb("track", {"Nowhere"});
  // rfind with position 0 matches only at the very start, which makes this a test for a prefix.
  // The rest of the group list is left open.
  EXPECT_EQ(unknown.message.rfind("No hay grupo de misiones 'Nowhere' (Regular, MiningMaster,", 0), 0u) << unknown.message;
  ASSERT_TRUE(s.verb("lang", {"en"}).ok);

  EXPECT_TRUE(s.shown("Main/Tracker/SecretMissions"));
  EXPECT_FALSE(s.shown("Main/Tracker/SecretMissions/Mission2/Scratch"));
  // One is the whole target of quest 31, so its mission is done. The energy quest stands at 2 of
  // 40, which is why Mission1 stays unticked below.
  s.qm().f_CheckQuestIsDone(e_Goaltype::Cookalog, 1, "", 1);
  ASSERT_TRUE(s.verb("planner").ok);  // closed
  ASSERT_TRUE(s.verb("planner").ok);  // opened: the missions are checked
  EXPECT_TRUE(s.shown("Main/Tracker/SecretMissions/Mission2/Scratch"));
  EXPECT_TRUE(dynamic_cast<engine::Toggle*>(s.at("Main/Tracker/SecretMissions/Mission2/Tick"))->is_on);
  EXPECT_FALSE(dynamic_cast<engine::Toggle*>(s.at("Main/Tracker/SecretMissions/Mission1/Tick"))->is_on);
}

TEST(Planner, TheTutorialsPlannerTabCountsAndListsThePlannerQuests) {
  // A tutorial quest is found by its title in f_ActiveQuest, so the title set here has to match
  // the one passed there.
  c_Quest open = make_quest(108, e_Goaltype::Opentab, {1, 1}, e_QuestGroup::Regular);
  open.m_QuestType = e_TypeQuest::Tutorial;
  open.m_Title = "Open the planner";
  PlannerSession s({open, make_quest(1, e_Goaltype::Mineral, {10, 20})});
  s.player().m_FirstLogin = true;
  // The session has just listed the planner quests for a returning player. Clearing the active
  // mark and the list brings back the state in which only the tutorial quest is running.
  s.quest(1).m_IsActive = false;  // a new player's planner quests wait for the tutorial
  s.qm().m_QuestActive.clear();
  s.qm().f_ActiveQuest("Open the planner");
  EXPECT_TRUE(s.shown("Main/TutorialQuest"));
  EXPECT_EQ(s.text("Main/TutorialQuest/Progress"), "( 0 / 1 )");
  // Opening the tab is itself the action the quest waits for. The one call finishes the tutorial
  // quest, hides its display and lists the planner quests, so the row must be filled within the
  // same opening.
  Game_Manager::m_Instance->f_OpenTabGame(PlannerManager::kPlannerTab);
  EXPECT_FALSE(s.quest(108).m_IsActive);
  EXPECT_EQ(s.quest(108).m_Goal.m_Level, 0) << "a tutorial quest earns no planner level";
  EXPECT_FALSE(s.shown("Main/TutorialQuest"));
  ASSERT_EQ(s.qm().m_QuestActive.size(), 1u);
  EXPECT_TRUE(s.shown("Planner/Panels/MiningMaster/Rows/Row0"));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Runs the same key press in two separate worlds, so nothing done with the setting on can leak
// into the run with it off.
TEST(Planner, DeveloperKeysWorkOnlyWhenTheSettingAsksForThem) {
  for (bool on : {false, true}) {
    engine::Engine e(testing::session_options(7));
    Settings settings;
    // Set before the World is made, since the settings are handed to its constructor.
    settings.developer_keys = on;
    World w(e, settings);
    Player_Data::m_Instance->m_FirstLogin = false;
    auto& qm = *Quest_Manager::m_Instance;
    // Three targets make 2 the highest level, so with the keys on the house quest goes to its end
    // in one press. The energy quest is a control that must not move.
    qm.m_Quest = {make_quest(1, e_Goaltype::UpgradeRumah, {1, 1, 1}), make_quest(2, e_Goaltype::Energy, {9, 9})};
    qm.f_ActivatePlanner();
    e.input().press("H");
    // The press is only queued until a frame is run; without this step the quests would be
    // unchanged in both cases.
    e.frame(1.0f / 60);
    EXPECT_EQ(qm.f_Find(1)->m_Goal.m_Level, on ? 2 : 0);
    EXPECT_EQ(qm.f_Find(2)->m_Goal.m_Level, 0);
  }
}

}  // namespace
}  // namespace game
