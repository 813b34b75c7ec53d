#include <gtest/gtest.h>

#include "game/monetisation/ad_script.h"
#include "game/monetisation/mediation_manager.h"
#include "game/monetisation/offerwall_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/game/server/session_fixture.h"

namespace game {
namespace {

using testing_support::RecordingServer;
using testing_support::ServerSession;

void route_id(RecordingServer& server) {
  server.route("GET", "/api/users/id", {200, R"({"data":{"id":"pub-7"}})", {}});
  server.route("GET", "/api/users/validatecurrency", {200, R"({"data":{"rupy_count":7}})", {}});
}

// The service gets the id the server answered, not the empty one held before the answer;
// showing before the connect only starts a connect; a return without an earned offer shows
// no change but asks for new content.
TEST(Offerwall, ConnectsThenTakesTheAnsweredIdAndShowsOnlyWhenReady) {
  RecordingServer server;
  testing_support::route_startup(server);
  route_id(server);
  ServerSession s(server);
  auto& o = *OfferwallManager::m_Instance;
  o.f_ShowContent();  // before any connect: only the connect wait
  EXPECT_EQ(o.f_Service().shown(), 0);
  s.Login().f_LoginWithGuest();
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return o.isIDSuccess && o.isContentReady; }));
  EXPECT_EQ(o.f_Service().user_id(), "pub-7");
  // The interface's button shows with the content ready, once the first login is over.
  ASSERT_TRUE(o.m_BtnOfferwall->active());
  game::Player_Data::m_Instance->m_FirstLogin = true;
  o.f_OfferwallActive();
  EXPECT_FALSE(o.m_BtnOfferwall->active());
  game::Player_Data::m_Instance->m_FirstLogin = false;
  o.f_OfferwallActive();
  o.m_BtnOfferwall->on_click();
  EXPECT_EQ(o.f_Service().shown(), 1);
  EXPECT_TRUE(o.f_Open());
  s.engine.loop().notify_pause(false);
  s.engine.run_for(1.5);
  EXPECT_FALSE(o.f_Open());
  EXPECT_EQ(o.f_RupyChangesShown(), 0);  // 7 before and after
}

// The balance read on return fails: the bad-connection notice shows, the Rupy stay as they
// were, and new content is asked for all the same.
TEST(Offerwall, AFailedBalanceReadOnReturnShowsTheBadConnectionNotice) {
  RecordingServer server;
  testing_support::route_startup(server);
  route_id(server);
  ServerSession s(server);
  auto& o = *OfferwallManager::m_Instance;
  s.Login().f_LoginWithGuest();
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return o.isIDSuccess && o.isContentReady; }));
  o.f_ShowContent();
  ASSERT_TRUE(o.f_Open());
  const int rupy = game::Player_Data::m_Instance->m_RupyCurrency;
  server.route("GET", "/api/users/validatecurrency", {500, "", {}});
  UI_Manager& ui = *UI_Manager::m_Instance;
  ASSERT_FALSE(ui.m_BadConnection->active_in_hierarchy());
  s.engine.loop().notify_pause(false);
  testing_support::settle_requests(s.engine);
  s.engine.run_for(1.5);
  EXPECT_TRUE(ui.m_BadConnection->active_in_hierarchy());
  EXPECT_EQ(game::Player_Data::m_Instance->m_RupyCurrency, rupy);
  EXPECT_EQ(o.f_RupyChangesShown(), 0);
  EXPECT_TRUE(o.isContentReady);
}

// The mediation starts with the id the server answered, not the empty one held before, and
// logs the revenue of each advertisement shown.
TEST(Mediation, StartsWithTheAnsweredIdAndCountsTheRevenueOfEachShow) {
  RecordingServer server;
  testing_support::route_startup(server);
  route_id(server);
  ServerSession s(server);
  auto& m = *MediationManager::m_Instance;
  EXPECT_EQ(m.f_UserId(), "");
  s.Login().f_LoginWithGuest();
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return !m.f_UserId().empty(); }));
  EXPECT_EQ(m.f_UserId(), "pub-7");
  s.engine.run_for(0.5);  // the slots load
  AdScript::m_Instance->f_BtnEnergyOut();
  EXPECT_EQ(m.f_RevenueReports(), 1);
}

TEST(Offerwall, AFailingConnectRetriesLessAndLessOften) {
  RecordingServer server;
  testing_support::route_startup(server);
  game::Settings settings;
  settings.offerwall_connects = false;
  ServerSession s(server, settings);
  auto& o = *OfferwallManager::m_Instance;
  int failures = 0;
  auto failed = o.f_Service().events.connect_failed;
  o.f_Service().events.connect_failed = [&, failed] {
    ++failures;
    failed();
  };
  o.f_Connect();
  s.engine.run_for(60);
  // Attempts 1, 2, 4, 8, 16 and 32 s in: six in a minute, not sixty.
  EXPECT_EQ(failures, 6);
  EXPECT_FALSE(o.isConnected);
}

}  // namespace
}  // namespace game
