// The console's campaign verb against a recording server: a claim the server has not answered
// within the verb's wait is said to be under way (its goods come with the answer), and the
// milestone states are listed in the player's language.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/net/http_client.h"
#include "game/core/game_manager.h"
#include "tests/game/server/session_fixture.h"

namespace game {
namespace {

using testing_support::RecordingServer;

// Every campaign milestone unclaimed until the first download milestone is claimed; a claim
// waits while `hold` is set, then succeeds.
struct CampaignSession {
  RecordingServer server;
  testing_support::ServerSession s{server};
  std::atomic<bool> hold{false}, claimed{false};

  CampaignSession() {
    testing_support::route_startup(server);
    server.set_handler([this](const RecordingServer::Request& r) -> RecordingServer::Reply {
      if (r.target != "/api/campaign") return {200, R"({"data":{"save_data":"0"}})", {}};
      if (r.method == "POST") {
        while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        claimed = true;
        return {200, R"({"status":0,"message":"milestone claimed"})", {}};
      }
      const std::string dl = claimed ? "[0,1,1]" : "[1,1,1]";
      return {200,
              R"({"campaigns":[{"id":"dl","name":"Download","counter":25000},{"id":"fb","name":"Facebook","counter":3200},)"
              R"({"id":"ig","name":"Instagram","counter":1800},{"id":"twt","name":"Twitter","counter":900}],)"
              R"("user_campaign_status":{"dl":)" + dl + R"(,"fb":[1,1,1],"ig":[1,1,1],"twt":[1,1,1]}})",
              {}};
    });
    s.engine.run_for(0.3);
    s.API().m_UserData.token = "tok-1";
  }
  ~CampaignSession() { hold = false; }
  engine::Strings& strings() { return s.engine.strings(); }
};

TEST(CampaignConsole, AClaimNotAnsweredYetIsSaidToBeUnderWay) {
  CampaignSession t;
  ASSERT_TRUE(t.s.world.verbs().run("campaign", {}).ok);  // the milestones as the server has them
  t.s.world.http().set_frame_wait(false);  // the verb's bounded wait in frames, not in real time
  t.hold = true;
  const auto r = t.s.world.verbs().run("campaign", {"1", "1"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, t.strings().get("Console", "NoAnswerYet"));
  t.hold = false;
  testing_support::settle_requests(t.s.engine);
  EXPECT_TRUE(t.claimed);  // the claim went through after all
  const auto listed = t.s.world.verbs().run("campaign", {});
  EXPECT_NE(listed.message.find(" 1 " + t.strings().get("Console", "MilestoneDone") + ";"), std::string::npos)
      << listed.message;
}

TEST(CampaignConsole, TheMilestoneStatesAreListedInThePlayersLanguage) {
  CampaignSession t;
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    Game_Manager::m_Instance->f_SetLanguage(language);
    t.s.engine.run_for(0.1);
    const auto r = t.s.world.verbs().run("campaign", {});
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_NE(r.message.find(" 1 " + t.strings().get("Console", "MilestoneClaimable") + ";"), std::string::npos)
        << r.message;
  }
  EXPECT_NE(t.strings().get("Console", "MilestoneClaimable"), "claimable");  // Spanish is on
}

}  // namespace
}  // namespace game
