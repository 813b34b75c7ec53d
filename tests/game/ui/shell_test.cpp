// The interface's own buttons: the bad-connection button by situation, and the global-event
// reward preview showing the grant of the claimed rank.
#include <gtest/gtest.h>

#include "game/core/currency.h"
#include "game/progression/quest_manager.h"
#include "game/progression/quest_tracker.h"
#include "game/server/api_manager.h"
#include "tests/game/ui/ui_session.h"

namespace {

// Taps the same OK button in three situations, in an order that matters: the plain notice comes
// first, while no quit has been requested, and the tutorial case last, after the request has been
// cleared by hand.
TEST(BadConnectionButton, QuitsOnlyWithServerTroubleAndOtherwiseClosesTheNotice) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto& ui = *game::UI_Manager::m_Instance;
  auto* ok = ui.m_BadConnection->find("OK");
  ui.f_ShowBadConnection();
  // Lit by hand, so that the check below shows the tap putting it out.
  ui.m_LoadingSign->set_active(true);
  ASSERT_TRUE(game::verbs::tap(s.engine, ok));
  EXPECT_FALSE(ui.m_BadConnection->active());
  EXPECT_FALSE(ui.m_LoadingSign->active());
  EXPECT_FALSE(s.engine.device().quit_requested);
  ui.m_IsTroubleServer = true;
  ui.f_ShowBadConnection();
  ASSERT_TRUE(game::verbs::tap(s.engine, ok));
  EXPECT_TRUE(s.engine.device().quit_requested);
  // During the first-login tutorial it goes home.
  s.engine.device().quit_requested = false;
  // Set only now because the session's constructor clears this flag. The test leaves
  // m_IsTroubleServer as it set it above, so the tutorial case is tried without first withdrawing
  // the server trouble.
  game::Player_Data::m_Instance->m_FirstLogin = true;
  // The session starts at home, so the player has to be elsewhere before a return home can be
  // seen.
  game::Game_Manager::m_Instance->f_Load("Mining", static_cast<int>(game::e_Activities::Mining));
  s.engine.run_for(2);
  ui.f_ShowBadConnection();
  ASSERT_TRUE(game::verbs::tap(s.engine, ok));
  s.engine.run_for(2);
  EXPECT_EQ(game::Game_Manager::m_Instance->m_GameActivity, game::e_Activities::Home);
  EXPECT_FALSE(s.engine.device().quit_requested);
}

TEST(RewardGlobalPreview, ShowsTheTierActuallyGrantedForTheRank) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto& ui = *game::UI_Manager::m_Instance;
  // A reference into the API manager's own data: writing to it stands for the server's answer, and
  // no request is needed.
  auto& claim = game::API_Manager::m_Instance->m_ClaimData.data;
  // Rank 0 means there is no place to reward. It is tried before the loop because the loop leaves
  // the panel open.
  claim.rank = 0;
  ui.f_OpenRewardGlobal();
  EXPECT_FALSE(ui.m_RewardGlobalPanel->active());
  // Ranks 51 and above fall in different grant rows: each preview shows its own.
  for (int rank : {1, 2, 7, 51, 150, 5000}) {
    claim.rank = rank;
    // The score differs with each rank, for example 47 for rank 7, so a text left over from the
    // previous pass is caught.
    claim.last_score = 40 + rank;
    ui.f_OpenRewardGlobal();
    // The expected amounts come from the currency manager's own lookup. The test therefore holds
    // the preview to that table, and does not fix the amounts themselves.
    const auto r = game::Currency_Manager::m_Instance->f_GlobalRewardFor(rank);
    EXPECT_TRUE(ui.m_RewardGlobalPanel->active());
    EXPECT_EQ(ui.m_RewardGlobalPlace->text, "Place " + std::to_string(rank));
    EXPECT_EQ(ui.m_RewardGlobalAmounts[0]->text, std::to_string(r.rupy) + " Rupy") << rank;
    EXPECT_EQ(ui.m_RewardGlobalAmounts[1]->text,
              std::to_string(r.bottles) + " x " + std::to_string(r.minutes) + "-minute bottle")
        << rank;
    EXPECT_EQ(ui.m_RewardGlobalAmounts[2]->text, std::to_string(r.bait) + " bait") << rank;
    EXPECT_EQ(ui.m_RewardGlobalText->text, "The event is over! Your last score: " + std::to_string(40 + rank) + ".");
  }
  const auto& currency = *game::Currency_Manager::m_Instance;
  // If ranks 51 and 5000 earned the same Rupy, a preview stuck on one row could pass the loop for
  // both.
  EXPECT_NE(currency.f_GlobalRewardFor(51).rupy, currency.f_GlobalRewardFor(5000).rupy);
}

// The first quest dot follows the planner rewards alone, while the second lights for planner
// rewards or a daily one: with 0 rewards and a daily of 1 only the second shows.
TEST(NotificationDots, FollowThePlannerRewardsAndTheDailyDot) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto& ui = *game::UI_Manager::m_Instance;
  auto& p = *game::Player_Data::m_Instance;
  struct Case {
    int rewards, daily;
    bool dot, dot2;
  };
  // The last case repeats the first, to show that the dots go out again after having been lit.
  for (const Case c : {Case{0, 0, false, false}, Case{2, 0, true, true}, Case{0, 1, false, true},
                       Case{3, 1, true, true}, Case{0, 0, false, false}}) {
    p.m_RewardPlannerCount = c.rewards;
    ui.f_DotDaily(c.daily);
    // The reward count is a plain field, so the engine is run briefly before the dots are read.
    s.engine.run_for(0.1);
    EXPECT_EQ(ui.m_QuestDot->active(), c.dot) << c.rewards << " " << c.daily;
    EXPECT_EQ(ui.m_QuestDot2->active(), c.dot2) << c.rewards << " " << c.daily;
    EXPECT_EQ(ui.m_DailyDot->active(), c.daily != 0);
    EXPECT_EQ(ui.m_IsNotifDaily, c.daily);
  }
}

}  // namespace

namespace {

// A tracker option hides once more than two quests of its group reached their last level.
TEST(TrackerOption, HidesWithThreeCompletedQuestsOfItsGroupAndNotWithTwo) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto& tracker = *game::QuestTracker::m_Instance;
  auto& quests = game::Quest_Manager::m_Instance->m_Quest;
  // The group belonging to option 0, the one whose hiding is tested.
  const auto group = game::QuestTracker::f_GroupOf(0);
  int done = 0;
  for (auto& q : quests) {
    if (q.m_QuestGroup != group) continue;
    // The first two quests of the group get their last level and the others 0. The counter goes on
    // through the whole group, so it ends as the group's size, not as the number completed.
    q.m_Goal.m_Level = done < 2 ? q.m_Goal.m_MaxLevel : 0;
    ++done;
  }
  ASSERT_GE(done, 3) << "the group needs three quests";
  auto* option = tracker.m_TrackerObject[0];
  // Repeated because a count carried over between openings would go 2, 4, 6 and hide the option at
  // the second one.
  for (int i = 0; i < 3; ++i) {  // opened and closed again with two done: still shown
    tracker.f_OpenTrackerOptions();
    s.engine.run_for(0.1);
    EXPECT_TRUE(option->active());
    tracker.f_SetID(1);
  }
  // Now the whole group is complete, which is at least three quests and so over the limit of two.
  for (auto& q : quests)
    if (q.m_QuestGroup == group) q.m_Goal.m_Level = q.m_Goal.m_MaxLevel;
  tracker.f_OpenTrackerOptions();
  s.engine.run_for(0.1);
  EXPECT_FALSE(option->active());
  // The neighbouring option still shows, so completing one group does not hide them all.
  EXPECT_TRUE(tracker.m_TrackerObject[1]->active());
}

}  // namespace
