/*
 * Drives the game's API layer against a recording HTTP server in the same process and checks both
 * directions: the requests that go out and the state their answers leave behind. Most tests build
 * the server, put a session on top of it, trigger calls and pump the engine until the server's
 * count or a session flag shows progress. Requests run asynchronously, and the server counts a
 * request before it answers it, so tests that look at the effect of an answer run the engine a
 * little longer. The last test parses event times without a server.
 */
#include "game/server/api_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "game/ui/ui_manager.h"
#include "tests/game/server/session_fixture.h"

namespace game {
namespace {

using testing_support::RecordingServer;
using testing_support::ServerSession;

// Order matters: entry i is compared with request i + 1, because request 0 is the guest login.
const std::vector<std::string> kStartupReads = {
    "/api/events",        "/api/masterdata",           "/api/leaderboard",       "/api/leaderboard/user",
    "/api/users",         "/api/campaign",             "/api/events/reward",     "/api/items",
    "/api/users/save/farming", "/api/users/save/breeding", "/api/users/save/progress", "/api/users/save/market",
    "/api/users/save/extra",   "/api/users/save",          "/api/users/id",
};

TEST(ApiStartup, GuestLoginThenTheFifteenReadsInOrderWithTheBearerToken) {
  RecordingServer server;
  testing_support::route_startup(server);
  ServerSession s(server);
  s.Login().f_LoginWithGuest();
  // One login and fifteen reads make sixteen. The exact size is asserted next because the loop
  // below indexes up to reqs[15].
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return server.count() >= 16; }));
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 16u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].target, "/api/users/guest");
  EXPECT_EQ(reqs[0].body, "guestid=device-1");
  EXPECT_FALSE(reqs[0].has_header("Authorization"));
  EXPECT_EQ(reqs[0].header("Content-Type"), "application/x-www-form-urlencoded");
  for (size_t i = 0; i < kStartupReads.size(); ++i) {
    SCOPED_TRACE(kStartupReads[i]);
    EXPECT_EQ(reqs[i + 1].method, "GET");
    EXPECT_EQ(reqs[i + 1].target, kStartupReads[i]);
    EXPECT_EQ(reqs[i + 1].header("Authorization"), "Bearer tok-1");
  }
  EXPECT_EQ(s.engine.prefs().get_string("loginData"), "guest");
  EXPECT_EQ(s.API().m_UserData.token, "tok-1");
  EXPECT_EQ(s.API().m_UserData.data.rupy_count, 7);

  // The price table: lots first, one entry per id (the first wins), the version kept.
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return !s.API().m_MasterDataDictionarry.empty(); }));
  const auto& table = s.API().m_MasterDataDictionarry;
  EXPECT_EQ(table.at("BL1").m_Price, 50);
  EXPECT_EQ(table.at("BL1").m_PriceType, 1);
  EXPECT_EQ(table.at("H1").m_Price, 100);
  EXPECT_EQ(table.at("O1").m_Price, 3);
  EXPECT_EQ(s.API().m_Version.version, "1.0.0");
}

TEST(ApiStartup, TheWaitEndsThreeTenthsOfASecondAfterTheClaimAnswer) {
  RecordingServer server;
  testing_support::route_startup(server);
  ServerSession s(server);
  s.Login().f_LoginWithGuest();
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return s.API().m_RupyClaim.data.rate_us == 1; }));
  const double claimed_at = s.engine.loop().time();
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return s.Reg().m_IsJump; }));
  // Both moments are noticed by polling, so the measured span can be slightly off. The lower bound
  // gives way by 0.0001 s for rounding, the upper one by two sixtieths of a second, which allows
  // up to about 0.333 s.
  const double waited = s.engine.loop().time() - claimed_at;
  EXPECT_GE(waited, 0.3 - 1e-4);
  EXPECT_LE(waited, 0.3 + 2.0 / 60);
  EXPECT_EQ(s.Reg().m_IndexJump, 1);
  EXPECT_FALSE(s.API().f_Received());  // set back once the wait has finished
}

TEST(ApiStartup, AFailedClaimReadNeverEndsTheWaitAndShowsTheNotice) {
  RecordingServer server;
  testing_support::route_startup(server);
  // Overrides the answer for this one path and leaves the other routes as they were. The count of
  // sixteen is still reached below, so a failed read does not hold back the rest.
  server.route("GET", "/api/items", {500, R"({"error":"down"})", {}});
  ServerSession s(server);
  s.Login().f_LoginWithGuest();
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return server.count() >= 16; }));
  // Two seconds is far beyond the 0.3 s the wait lasts after a good answer, so a jump that was
  // merely late would have happened by now.
  s.engine.run_for(2.0);
  EXPECT_FALSE(s.Reg().m_IsJump);
  EXPECT_FALSE(s.Reg().m_TabUserName->active());
  UI_Manager* ui = UI_Manager::m_Instance;
  ASSERT_TRUE(ui && ui->m_BadConnection);
  EXPECT_TRUE(ui->m_BadConnection->active());
  auto* text = ui->m_BadConnection->find_as<engine::Text>("Text");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "There Is A Problem With The Server, Please Wait A Moment And Restart Your Application");
}

TEST(ApiStartup, AnEmptyUserNameLeadsToTheNameTab) {
  RecordingServer server;
  testing_support::route_startup(server, "");
  ServerSession s(server);
  s.Login().f_LoginWithGuest();
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return s.Reg().m_TabUserName->active(); }));
  EXPECT_FALSE(s.Reg().m_IsJump);
}

TEST(ApiEndpoints, WritesGoToTheirPathsWithTheirBodies) {
  RecordingServer server;
  ServerSession s(server);
  auto& api = s.API();
  // No login runs here, so the token is set by hand. No routes are set either: the server's plain
  // 200 is enough to look at what is sent.
  api.m_UserData.token = "t";
  api.f_PutEventData(4);
  api.f_UpdateUserScore(4);
  api.f_PostClaimCampaign("fb2");
  api.f_UpdateSaveData(R"({"a":1})", "save_market");
  api.f_AddRupy(10, nullptr, "tutorial2");
  api.f_AddAnanas(3, nullptr, "ananas", "Quest");
  api.f_SubsBtl30(1, nullptr);
  api.f_IapValidation("pkg", "rupy10", "tok&=", nullptr);
  api.f_PostTutorial();
  // Nine calls lead to eleven requests, since the event and score updates are each followed by a
  // read. The further 0.2 s gives a surplus request time to arrive and show up in the sizes below.
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return server.count() >= 11; }));
  s.engine.run_for(0.2);
  // The order between different paths is not part of the check, so bodies are grouped by method
  // and path. Within a group the arrival order is kept, which the two addcurrency checks rely on.
  std::map<std::string, std::vector<std::string>> seen;  // "METHOD path" -> bodies
  for (const auto& r : server.requests()) seen[r.method + " " + r.target].push_back(r.body);
  using V = std::vector<std::string>;
  EXPECT_EQ(seen["PUT /api/events"], V{R"({"amount":4})"});
  EXPECT_EQ(seen["PUT /api/leaderboard/"], V{R"({"score":4})"});
  EXPECT_EQ(seen["GET /api/events"].size(), 1u);  // the follow-up reads
  EXPECT_EQ(seen["GET /api/leaderboard/user"].size(), 1u);
  EXPECT_EQ(seen["POST /api/campaign"], V{"reward=fb2"});
  // The JSON travels form-escaped: { becomes %7B, the quote %22, the colon %3A and } %7D.
  EXPECT_EQ(seen["POST /api/users/save"], V{"save_type=save_market&save_data=%7B%22a%22%3A1%7D"});
  EXPECT_EQ(seen["POST /api/users/addcurrency"].size(), 2u);
  // The amount 10 given to f_AddRupy is not sent, only the item key; f_AddAnanas sends its amount
  // and origin too.
  EXPECT_EQ(seen["POST /api/users/addcurrency"][0], "add_item=tutorial2");
  EXPECT_EQ(seen["POST /api/users/addcurrency"][1], "add_item=ananas&amount=3&from=Quest");
  EXPECT_EQ(seen["POST /api/users/subtractcurrency"], V{"type=minute30&amount=1"});
  // The & and = inside the token must be escaped, or the & would start another form field.
  EXPECT_EQ(seen["POST /api/validateiap"], V{"package_name=pkg&product_id=rupy10&token=tok%26%3D"});
  EXPECT_EQ(seen["POST /api/users/tutorial"], V{"{}"});
}

// The two directions use opposite success values: a subtraction went through when status is 1, an
// addition when it is 0. On the other value the mirror keeps its balance and the callback does not
// run.
TEST(ApiEndpoints, CurrencyAnswersChangeTheMirrorsOnlyOnTheirSuccessStatus) {
  RecordingServer server;
  ServerSession s(server);
  auto& api = s.API();
  api.m_UserData.data.rupy_count = 3;
  // The cases share one session and build on each other: 3 stays 3 after the refused subtraction,
  // drops to 1, ignores the 9 of the failed addition, then takes the 2 of the last answer.
  // Reordering them changes the expected numbers.
  struct Case {
    std::function<void(std::function<void()>)> call;
    std::string answer;
    int expected_rupy;
    bool completes;
  } cases[] = {
      {[&](auto cb) { api.f_SubsRupy(5, cb); }, R"({"data":{"current_rupy":3,"status":0}})", 3, false},
      {[&](auto cb) { api.f_SubsRupy(2, cb); }, R"({"data":{"current_rupy":1,"status":1}})", 1, true},
      {[&](auto cb) { api.f_AddRupy(10, cb, "ads1"); }, R"({"data":{"current_rupy":9,"status":1}})", 1, false},
      {[&](auto cb) { api.f_AddRupy(10, cb, "ads1"); }, R"({"data":{"current_rupy":2,"status":0}})", 2, true},
  };
  for (auto& c : cases) {
    server.set_handler([a = c.answer](const RecordingServer::Request&) { return RecordingServer::Reply{200, a, {}}; });
    bool done = false;
    // The server's count runs on across the cases, so the wait is for growth over this value.
    const size_t before = server.count();
    c.call([&] { done = true; });
    ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return server.count() > before; }));
    s.engine.run_for(0.1);
    EXPECT_EQ(api.m_UserData.data.rupy_count, c.expected_rupy) << c.answer;
    EXPECT_EQ(done, c.completes) << c.answer;
  }
}

// Two additions of a currency in flight at once: the server handled the second first, so
// the second answer carries the older balance. The mirror ends on the server's balance,
// read back once both are answered, not on the answer that happened to come last.
TEST(ApiEndpoints, OverlappingAdditionsEndOnTheServersBalance) {
  struct Case {
    const char* field;
    std::function<void(API_Manager&)> add_twice;
    std::function<int(API_Manager&)> mirror;
  } cases[] = {
      {"current_rupy",
       [](API_Manager& a) {
         a.f_AddRupy(0, nullptr, "tutorial1");
         a.f_AddRupy(0, nullptr, "tutorial2");
       },
       [](API_Manager& a) { return a.m_UserData.data.rupy_count; }},
      {"current_ananas",
       [](API_Manager& a) {
         a.f_AddAnanas(1, nullptr, "ananas", "Quest");
         a.f_AddAnanas(1, nullptr, "ananas", "Quest");
       },
       [](API_Manager& a) { return a.m_UserData.data.ananas_count; }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.field);
    RecordingServer server;
    ServerSession s(server);
    // Atomic because the handler runs on the server's thread.
    std::atomic<int> adds{0};
    const std::string field = c.field;
    server.set_handler([&adds, field](const RecordingServer::Request& r) {
      const bool add = r.target == "/api/users/addcurrency";
      // The && skips the increment for requests that are not additions. The first addition sees 0
      // and gets 15, the second sees 1 and gets 10, and the later read gets 15 again.
      const int balance = add && adds++ == 1 ? 10 : 15;  // the second addition's answer is the older
      return RecordingServer::Reply{
          200, R"({"data":{")" + field + "\":" + std::to_string(balance) + R"(,"status":)" + (add ? "0" : "1") + "}}", {}};
    });
    c.add_twice(s.API());
    ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return server.count() >= 3; }));
    // Settling first makes sure no fourth request is still on its way: one read-back has to serve
    // both additions.
    testing_support::settle_requests(s.engine);
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 3u);
    // The balance is read back by subtracting nothing: amount 0 takes nothing away, yet the answer
    // carries the current balance.
    EXPECT_EQ(reqs[2].target, "/api/users/subtractcurrency");
    EXPECT_NE(reqs[2].body.find("amount=0"), std::string::npos);
    EXPECT_EQ(c.mirror(s.API()), 15);
  }
}

TEST(ApiEndpoints, UploadsOfOneSaveTypeGoOutInOrderAndOneAtATime) {
  RecordingServer server;
  ServerSession s(server);
  auto& api = s.API();
  api.m_UserData.token = "t";
  // Three states of the market section in one frame, one of the farm: the first market
  // upload goes out, the second is replaced by the third while it waits.
  api.f_UpdateSaveData("1", "save_market");
  api.f_UpdateSaveData("2", "save_market");
  api.f_UpdateSaveData("f", "save_farming");
  api.f_UpdateSaveData("3", "save_market");
  // Three requests are due: market 1, the farm upload and market 3. The extra time would let a
  // stray upload of market 2 appear.
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return server.count() >= 3; }));
  s.engine.run_for(0.3);
  std::vector<std::string> market;
  for (const auto& r : server.requests())
    if (r.body.rfind("save_type=save_market", 0) == 0) market.push_back(r.body);
  EXPECT_EQ(market, (std::vector<std::string>{"save_type=save_market&save_data=1", "save_type=save_market&save_data=3"}));
  EXPECT_EQ(server.count(), 3u);
}

// A server error or no answer in time keeps the upload for a later try (only the newest text
// of the section waits) and marks the game offline until a try gets through; a refusal is not
// tried again.
TEST(ApiEndpoints, AServerErrorOrATimeOutKeepsTheUploadForALaterTryARefusalDoesNot) {
  struct Case {
    int status;
    // 600 ms exceeds the 200 ms save timeout set below, so that case counts as unanswered although
    // its status is 200.
    int delay_ms;  // before the answer
    bool kept;
  };
  for (const Case c : {Case{503, 0, true}, Case{500, 0, true}, Case{200, 600, true}, Case{400, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.status) + " after " + std::to_string(c.delay_ms) + " ms");
    RecordingServer server;
    std::atomic<int> status = c.status, delay = c.delay_ms;
    // The server calls this with its mutex held, so count() and requests() block the test thread
    // during the sleep. Both values are atomic because the test changes them later from its own
    // thread.
    server.set_handler([&](const RecordingServer::Request&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay.load()));
      return RecordingServer::Reply{status.load(), "", {}};
    });
    ServerSession s(server);
    auto& api = s.API();
    api.m_UserData.token = "t";
    api.m_SaveTimeoutMs = 200;
    api.f_UpdateSaveData("1", "save_market");
    ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return server.count() >= 1; }));
    s.engine.run_for(0.2);
    EXPECT_EQ(api.f_Offline(), c.kept);
    // With the first upload kept, this newer text takes its place and waits for the retry. After
    // the 400 nothing is pending, so it goes out at once and the count becomes 2.
    api.f_UpdateSaveData("2", "save_market");
    s.engine.run_for(0.2);
    EXPECT_EQ(server.count(), c.kept ? 1u : 2u) << "nothing goes out before the pause";
    status = 200;
    delay = 0;
    s.engine.run_for(API_Manager::kFirstRetry + 0.5);
    std::vector<std::string> bodies;
    for (const auto& r : server.requests()) bodies.push_back(r.body);
    // Both outcomes end with the same two bodies. In the kept cases text 1 is not repeated, since
    // text 2 had replaced it before the retry.
    EXPECT_EQ(bodies, (std::vector<std::string>{"save_type=save_market&save_data=1", "save_type=save_market&save_data=2"}));
    EXPECT_FALSE(api.f_Offline());
  }
}

TEST(ApiEvents, FinishTimeUsesTheTwelveHourPatternWithItsOffset) {
  using namespace std::chrono;
  // The offset is subtracted to reach UTC: 07:30 PM is 19:30, less 7 hours gives 12:30. Below,
  // 12:05 AM is 00:05, and taking away -02:30 gives 02:35.
  EXPECT_EQ(parse_event_finish_time("2023-05-01 07:30:00 PM +07:00"),
            sys_days(year(2023) / 5 / 1) + hours(12) + minutes(30));
  EXPECT_EQ(parse_event_finish_time("2023-05-01 12:05:00 AM -02:30"),
            sys_days(year(2023) / 5 / 1) + hours(2) + minutes(35));
  // Text that does not fit the pattern gives kMinDateTime: hour 19 does not exist on a twelve-hour
  // clock, XM is neither half of the day, and a date alone lacks its time and offset.
  for (const char* bad : {"2023-05-01 19:30:00 PM +07:00", "2023-05-01 07:30:00 XM +07:00", "", "2023-05-01"})
    EXPECT_EQ(parse_event_finish_time(bad), kMinDateTime) << bad;
}

}  // namespace
}  // namespace game
