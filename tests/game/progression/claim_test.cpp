// Claims of quest rewards against a recording server: the Ananas and the bottles are asked
// for, the reward is cleared only on the server's confirmation, and a reward is granted
// once whatever is tapped while the answer is on its way.
#include <gtest/gtest.h>

#include <atomic>

#include "game/core/player_data.h"
#include "game/progression/quest_manager.h"
#include "tests/game/progression/quest_fixture.h"
#include "tests/game/server/session_fixture.h"

namespace game {
namespace {

using testing::make_quest;
using testing_support::RecordingServer;
using testing_support::ServerSession;

// Answers every addition with the balance after it, or with `refuse` set a refusal.
struct ClaimSession {
  // Declared before the session because the session is built on a reference to it and has to be
  // destroyed first.
  RecordingServer server;
  ServerSession s{server};
  // The server's own balances. The Ananas start at 2 while the player's count starts at 0, so a
  // test can tell a balance taken from the answer (2 + 3 = 5) from a local addition (0 + 3 = 3).
  std::atomic<int> ananas{2}, bottles{0};
  std::atomic<bool> refuse{false};

  explicit ClaimSession(std::vector<c_Quest> quests) {
    testing_support::route_startup(server);
    server.set_handler([this](const RecordingServer::Request& r) -> RecordingServer::Reply {
      if (r.target != "/api/users/addcurrency") return {200, R"({"data":{"save_data":"0"}})", {}};
      // The 7 skips the length of "amount=", and stoi stops at the next '&':
      // "add_item=ananas&amount=3&from=..." gives 3.
      const int amount = std::stoi(r.body.substr(r.body.find("amount=") + 7));
      const int status = refuse ? 1 : 0;
      // A refusal still answers 200 and carries the unchanged balance; only the status of 1 tells
      // it from a grant.
      if (r.body.find("add_item=ananas") == 0) {
        if (!refuse) ananas += amount;
        return {200, R"({"data":{"current_ananas":)" + std::to_string(ananas) + ",\"status\":" + std::to_string(status) + "}}", {}};
      }
      if (!refuse) bottles += amount;
      return {200, R"({"data":{"current_minute10":)" + std::to_string(bottles) + ",\"status\":" + std::to_string(status) + "}}", {}};
    });
    // The startup frames run before the token and the quests are put in place, so the test's list
    // is the one left standing.
    s.engine.run_for(0.3);
    s.API().m_UserData.token = "tok-1";
    qm().m_Quest = std::move(quests);
    qm().f_ActivatePlanner();
  }
  Quest_Manager& qm() { return *Quest_Manager::m_Instance; }
  Player_Data& player() { return *Player_Data::m_Instance; }
  // Only the currency additions, in the order the server received them, so startup and save
  // requests do not disturb the counts.
  std::vector<RecordingServer::Request> additions() const {
    std::vector<RecordingServer::Request> r;
    for (const auto& q : server.requests())
      if (q.target == "/api/users/addcurrency") r.push_back(q);
    return r;
  }
  bool until(const std::function<bool()>& done) { return testing_support::pump_until(s.engine, done); }
  void settle() { s.engine.run_for(0.3); }
};

TEST(Claims, AClaimAsksForTheRewardsAndClearsThemOnTheConfirmation) {
  for (int32_t type : {0, 1}) {
    SCOPED_TRACE(type);
    c_Quest q = make_quest(1, e_Goaltype::Mineral, {2, 2});
    q.m_Goal.m_GroupRewardType = type;
    q.m_Title = "Fill the cart";
    ClaimSession t({q, make_quest(2, e_Goaltype::Fish, {9, 9})});
    // A reference into the manager's own list. It stays valid through the claim because m_Quest is
    // not replaced or resized after this point.
    c_Quest& quest = *t.qm().f_Find(1);
    // Two targets give a highest level of 1. The rewards and both counters are set by hand, so
    // each must agree with the three waiting rewards.
    quest.m_Goal.m_Level = 1;  // at its last level with three rewards waiting
    quest.m_Reward = 3;
    quest.m_IsClaim = true;
    t.player().m_RewardPlannerCount = 3;
    t.player().m_RewardMultiRewardCount = 3;
    t.qm().f_ActivatePlanner();
    ASSERT_EQ(t.qm().m_QuestActive.size(), 2u);

    EXPECT_TRUE(t.qm().f_Claim(quest, quest.m_Title));
    EXPECT_FALSE(t.qm().f_Claim(quest, quest.m_Title)) << "a second tap while the answer is on its way";
    EXPECT_EQ(quest.m_Reward, 3) << "nothing is cleared before the server confirms";
    // Waits for the two expected requests, then runs on a little so that a surplus third one would
    // also be seen.
    ASSERT_TRUE(t.until([&] { return t.additions().size() >= 2; }));
    t.settle();
    const auto adds = t.additions();
    ASSERT_EQ(adds.size(), 2u);
    // The Ananas are asked for first, under the quest's title with its spaces form-encoded as '+'.
    // The bottles follow under the fixed source "Quest", with the same amount.
    EXPECT_EQ(adds[0].body, "add_item=ananas&amount=3&from=Fill+the+cart");
    EXPECT_EQ(adds[1].body, "add_item=minute10&amount=3&from=Quest");
    EXPECT_EQ(t.player().m_AnanasToken, 5);
    EXPECT_EQ(t.player().m_EnergyBottle[0], 3);
    EXPECT_EQ(quest.m_Reward, 0);
    EXPECT_FALSE(quest.m_IsClaim);
    // m_GroupRewardType decides which badge the claim pays down: 0 takes the three from the
    // planner's count, 1 from the offerwall's, and the other one stays at 3.
    EXPECT_EQ(t.player().m_RewardPlannerCount, type == 0 ? 0 : 3);
    EXPECT_EQ(t.player().m_RewardMultiRewardCount, type == 1 ? 0 : 3);
    // Finished and claimed: no longer listed.
    ASSERT_EQ(t.qm().m_QuestActive.size(), 1u);
    EXPECT_EQ(t.qm().m_QuestActive[0]->m_IdLocal, 2);
    EXPECT_FALSE(t.qm().f_Claim(quest, quest.m_Title)) << "nothing left to claim";
  }
}

TEST(Claims, ARefusedClaimGrantsNothingAndCanBeMadeAgain) {
  ClaimSession t({make_quest(1, e_Goaltype::Mineral, {2, 5, 5})});
  c_Quest& quest = *t.qm().f_Find(1);
  // Two reaches the first target of {2, 5, 5}, which leaves one reward waiting at level 1.
  t.qm().f_CheckQuestIsDone(e_Goaltype::Mineral, 2, "Copper Ore", 1);
  ASSERT_EQ(quest.m_Reward, 1);
  ASSERT_EQ(t.player().m_RewardPlannerCount, 1);
  t.refuse = true;
  ASSERT_TRUE(t.qm().f_Claim(quest, "q"));
  // The pending mark must also go away on a refusal, or the quest could not be claimed again.
  ASSERT_TRUE(t.until([&] { return !t.qm().f_ClaimPending(1); }));
  t.settle();
  EXPECT_EQ(t.additions().size(), 1u) << "no bottles without the Ananas";
  EXPECT_EQ(quest.m_Reward, 1);
  EXPECT_TRUE(quest.m_IsClaim);
  EXPECT_EQ(t.player().m_RewardPlannerCount, 1);
  // The refused answer carried a balance of 2, and the player's count must not take it over.
  EXPECT_EQ(t.player().m_AnanasToken, 0);

  // Claimed again once the server agrees; a level reached while the answer was on its way
  // stays waiting.
  t.refuse = false;
  ASSERT_TRUE(t.qm().f_Claim(quest, "q"));
  // The claim above asked for one reward. This report reaches the second target before the answer
  // arrives, so two are waiting when it does.
  t.qm().f_CheckQuestIsDone(e_Goaltype::Mineral, 5, "Copper Ore", 1);
  EXPECT_EQ(quest.m_Reward, 2);
  // Three in total: the refused Ananas request of the first try, then the Ananas and the bottles
  // of the second.
  ASSERT_TRUE(t.until([&] { return t.additions().size() >= 3; }));
  t.settle();
  // The confirmation takes off the amount that was asked for, not everything waiting: 2 - 1 = 1.
  // Clearing to zero would lose the level reached in between.
  EXPECT_EQ(quest.m_Reward, 1);
  EXPECT_TRUE(quest.m_IsClaim);
  EXPECT_EQ(t.player().m_AnanasToken, 3);
  EXPECT_EQ(t.player().m_RewardPlannerCount, 1);
}

TEST(Claims, TheClaimButtonOfAPlannerRowAsksOnceWhileTheAnswerIsOnItsWay) {
  ClaimSession t({make_quest(1, e_Goaltype::Mineral, {2, 5, 5})});
  t.s.Reg().f_Jump(1);  // home, as a returning player
  t.s.engine.run_for(1.5);
  t.qm().f_CheckQuestIsDone(e_Goaltype::Mineral, 2, "Copper Ore", 1);
  auto verb = [&](const std::string& name, std::vector<std::string> args) { return t.s.world.verbs().run(name, args); };
  auto opened = verb("planner", {});
  ASSERT_TRUE(opened.ok) << opened.message;
  // The verb counts rows from 1 while the widgets count from Row0, so with one quest row 2 does
  // not exist.
  EXPECT_FALSE(verb("claim", {"2"}).ok) << "no such row";
  ASSERT_TRUE(verb("claim", {"1"}).ok);
  EXPECT_FALSE(verb("claim", {"1"}).ok) << "the first claim is still on its way";
  ASSERT_TRUE(t.until([&] { return t.additions().size() >= 2; }));
  t.settle();
  EXPECT_EQ(t.additions().size(), 2u);
  EXPECT_EQ(t.player().m_AnanasToken, 3);
  EXPECT_EQ(t.qm().f_Find(1)->m_Reward, 0);
  // The quest is at level 1 of 2, so its row stays in the panel and only the button goes.
  EXPECT_FALSE(t.s.engine.stage().find("UI/Planner/Panels/MiningMaster/Rows/Row0/Claim")->active());
}

}  // namespace
}  // namespace game
