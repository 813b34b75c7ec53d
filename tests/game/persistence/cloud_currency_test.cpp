// The cloud-save and currency exchanges seen from the server's side: the account move,
// the start-up waiting for the saves, and the answer handling of the currency endpoints.
#include <gtest/gtest.h>

#include <atomic>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/device/atomic_file.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/items/inventory.h"
#include "game/items/side_inventory.h"
#include "game/persistence/save_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/game/persistence/json_compare.h"
#include "tests/game/server/session_fixture.h"

using namespace game;
using testing_support::RecordingServer;
using testing_support::ServerSession;

namespace {

using pantry_test::fixture;

// Undoes form encoding: '+' becomes a space and %XX the byte with that hex value, so "a%26b+c"
// gives "a&b c". A '%' with fewer than two characters after it is copied as it stands, while one
// followed by something like "zz" makes std::stoi throw, which fails the test.
std::string url_decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out.push_back(' ');
    } else if (s[i] == '%' && i + 2 < s.size()) {
      out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
      // Steps over the two digits; the loop's own increment then steps over the '%'.
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// The form fields of a request body, in order.
std::vector<std::pair<std::string, std::string>> form(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> f;
  size_t start = 0;
  // An empty body yields no fields. The <= lets a body that ends in '&' give one last field with
  // empty name and value, since start then equals the size.
  while (start <= body.size() && !body.empty()) {
    size_t amp = body.find('&', start);
    std::string part = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    // The split comes before the decoding, so an encoded '&' or '=' inside a JSON value cannot cut
    // the field in two. A part without '=' becomes a name with an empty value.
    size_t eq = part.find('=');
    f.emplace_back(url_decode(part.substr(0, eq)), eq == std::string::npos ? "" : url_decode(part.substr(eq + 1)));
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return f;
}

// Copies the matching requests in the order of the server's log. The target is compared whole, so
// "/api/users/save" leaves out "/api/users/save/market".
std::vector<RecordingServer::Request> posts(const RecordingServer& server, const std::string& target) {
  std::vector<RecordingServer::Request> r;
  for (const auto& q : server.requests())
    if (q.method == "POST" && q.target == target) r.push_back(q);
  return r;
}

// The record goes in as a string, not as a nested object: dump() escapes its quotes, so {"a":1} is
// sent as {"data":{"save_data":"{\"a\":1}"}}.
std::string save_answer(const std::string& record_text) {
  return nlohmann::json{{"data", {{"save_data", record_text}}}}.dump();
}

// Signs the guest in with the token tok-1 and 3 Rupy. An is_updated of 0 is an account whose whole
// save has yet to be split into sections, 1 one that has been through the move.
void route_guest(RecordingServer& server, int is_updated) {
  server.route("POST", "/api/users/guest",
               {200,
                R"({"data":{"username":"p1","rupy_count":3,"ananas_count":2,"is_updated":)" +
                    std::to_string(is_updated) + R"(},"message":"ok","status":1,"token":"tok-1"})",
                {}});
}

// A section that could not be read is not written, so the account is not marked as moved:
// the next start applies the whole save again and moves it then.
TEST(AccountMove, ASectionThatCannotBeWrittenLeavesTheAccountUnmoved) {
  RecordingServer server;
  testing_support::route_startup(server);
  route_guest(server, 0);
  server.route("GET", "/api/users/save", {200, save_answer(fixture("save_data.json")), {}});
  server.route("GET", "/api/users/save/market", {500, R"({"message":"down"})", {}});
  ServerSession s(server);
  s.Login().f_LoginWithGuest();
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return s.API().m_SaveCloud.data.save_data != ""; }));
  // 900 is the amount in the whole-save fixture, so the save was applied although the market
  // section failed to load.
  EXPECT_EQ(Player_Data::m_Instance->m_RecehCurrency(), 900);
  // The move is posted about a second after the load, so three seconds show that the update is
  // held back and not merely late.
  s.engine.run_for(3);
  EXPECT_TRUE(posts(server, "/api/users/update").empty());
  for (const auto& q : posts(server, "/api/users/save")) EXPECT_NE(form(q.body).at(0).second, "save_market");
}

TEST(AccountMove, AnOlderAccountIsMovedOnceAndAMovedOneIsNot) {
  // The same save is served to both accounts; is_updated alone decides whether it is applied and
  // moved.
  for (int is_updated : {0, 1}) {
    SCOPED_TRACE(is_updated);
    RecordingServer server;
    testing_support::route_startup(server);
    route_guest(server, is_updated);
    server.route("GET", "/api/users/save", {200, save_answer(fixture("save_data.json")), {}});
    ServerSession s(server);
    s.Login().f_LoginWithGuest();
    ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return s.API().m_SaveCloud.data.save_data != ""; }));
    const double loaded_at = s.engine.loop().time();
    EXPECT_EQ(s.API().m_SaveCloud.data.save_data, fixture("save_data.json"));  // stored either way
    if (is_updated == 1) {
      // Longer than the one-second delay of the move, so an update wrongly sent for a moved
      // account would be in the log by now.
      s.engine.run_for(1.5);
      EXPECT_NE(Player_Data::m_Instance->m_RecehCurrency(), 900);
      EXPECT_TRUE(posts(server, "/api/users/update").empty());
      continue;
    }
    EXPECT_EQ(Player_Data::m_Instance->m_RecehCurrency(), 900);
    ASSERT_EQ(Inventory::m_Instance->m_ItemInventory.m_Inventorys.size(), 1u);
    EXPECT_EQ(Inventory::m_Instance->m_ItemInventory.m_Inventorys[0]->m_ItemName, "Oak Log");
    EXPECT_EQ(Player_Data::m_Instance->m_PlayerLevelMastery[0], 2);
    ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return s.Reg().m_IsJump; }));
    EXPECT_EQ(s.Reg().m_IndexJump, 1);

    ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return !posts(server, "/api/users/update").empty(); }));
    // Measured in game time from the load; the small slack absorbs the rounding of summed frame
    // times.
    EXPECT_GE(s.engine.loop().time() - loaded_at, 1.0 - 1e-3);
    // The five sections, in the order of the move, are the last writes before the update.
    auto saves = posts(server, "/api/users/save");
    ASSERT_GE(saves.size(), 5u);
    std::vector<std::string> types;
    // Counts from the back because other saves may have been posted earlier. The size check above
    // must come first: with fewer than five entries the unsigned subtraction would wrap round.
    for (size_t i = saves.size() - 5; i < saves.size(); ++i) types.push_back(form(saves[i].body).at(0).second);
    EXPECT_EQ(types,
              (std::vector<std::string>{"save_breeding", "save_farming", "save_extra", "save_market", "save_progress"}));
    // Second from the end is save_market in the order just checked. Its Receh must be the 900 of
    // the old save, which proves that the section was written after that save had been applied.
    auto market = form(saves[saves.size() - 2].body);
    ASSERT_EQ(market.size(), 2u);
    EXPECT_EQ(market[0].first, "save_type");
    EXPECT_EQ(market[1].first, "save_data");
    EXPECT_EQ(nlohmann::json::parse(market[1].second)["m_RecehCurrency"], 900);
    EXPECT_EQ(posts(server, "/api/users/update").size(), 1u);
  }
}

TEST(StartUp, TheSessionStartsOnlyAfterTheSavesAreApplied) {
  RecordingServer server;
  testing_support::route_startup(server);
  route_guest(server, 1);
  const std::string progress = save_answer(fixture("save_progress.json"));
  // The progress answer is held back well past the claim answer that starts the 0.3 s wait.
  std::atomic<bool> release{false};
  // Declared after the server, so it is destroyed before it, also when a failed ASSERT leaves the
  // test early. The flag is then up before the server has to finish its thread.
  struct Release {
    std::atomic<bool>& flag;
    ~Release() { flag = true; }  // the server's thread never stays stuck in the handler
  } release_at_end{release};
  server.set_handler([&](const RecordingServer::Request& r) -> RecordingServer::Reply {
    if (r.target == "/api/users/guest")
      return {200, R"({"data":{"username":"p1","is_updated":1,"rupy_count":9},"status":1,"token":"tok-1"})", {}};
    if (r.target == "/api/items") return {200, R"({"data":{"rate_us":1}})", {}};
    if (r.target == "/api/users/save/progress") {
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return {200, progress, {}};
    }
    // This prefix test has to follow the exact one for the progress section, which it would
    // otherwise swallow.
    if (r.target.rfind("/api/users/save", 0) == 0) return {200, save_answer("0"), {}};
    return {200, "{}", {}};
  });
  ServerSession s(server);
  s.Login().f_LoginWithGuest();
  // One second is well past the 0.3 s wait, so a session that has not started yet is held by the
  // outstanding answer and not by the timer.
  s.engine.run_for(1.0);  // game time passes with the progress answer outstanding
  EXPECT_FALSE(s.Reg().m_IsJump);
  release = true;
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return s.Reg().m_IsJump; }));
  // The clock of the save is there when the session starts (plus at most the time away).
  EXPECT_GE(Player_Data::m_Instance->m_CurrTime, 98765.0f);
  EXPECT_EQ(Inventory::m_Instance->m_ItemInventory.m_Inventorys.size(), 2u);
  // The session's start-up copied the server-held figures and the one-time claims.
  EXPECT_EQ(Player_Data::m_Instance->m_RupyCurrency, 9);
  // The items answer names one claim, rate_us, which arrives as the 1 at index 4. The claims it
  // does not mention come out as 0.
  EXPECT_EQ(Player_Data::m_Instance->m_ClaimRupy, (std::array<int32_t, 7>{0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(Player_Data::m_Instance->m_RateUs, 1);
}

TEST(SaveOnline, OnePostThenTheOverlayForASecondOrOnlyALogLine) {
  for (int status : {200, 500}) {
    SCOPED_TRACE(status);
    RecordingServer server;
    server.route("POST", "/api/users/save", {status, status == 200 ? "ok" : "", {}});
    ServerSession s(server);
    s.engine.run_for(0.3);
    auto* overlay = s.Reg().m_LoadingLogin;
    ASSERT_NE(overlay, nullptr);
    // Switched off beforehand so that only the confirmation of this save can switch it on again.
    overlay->set_active(false);
    SaveManager::m_Instance->f_SaveOnline(1);
    ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return server.count() >= 1; }));
    // The wait above ends when the request has reached the server; these 0.2 s let the client
    // handle the answer while the overlay's second is still running. The check after one more
    // second then finds it gone.
    s.engine.run_for(0.2);
    auto saves = posts(server, "/api/users/save");
    ASSERT_EQ(saves.size(), 1u);
    auto f = form(saves[0].body);
    EXPECT_EQ(f.at(0), (std::pair<std::string, std::string>{"save_type", "save_data"}));
    EXPECT_EQ(nlohmann::json::parse(f.at(1).second).size(), 36u);
    EXPECT_EQ(overlay->active(), status == 200);
    s.engine.run_for(1.0);
    EXPECT_FALSE(overlay->active());
  }
}

// In the game, past the register screen, the confirmation shows where the player is.
TEST(SaveOnline, InTheGameTheInterfaceShowsTheConfirmation) {
  RecordingServer server;
  server.route("POST", "/api/users/save", {200, "ok", {}});
  ServerSession s(server);
  s.engine.run_for(0.3);
  // The jump into the game hid the register screen and showed the interface.
  s.engine.stage().find("Register")->set_active(false);
  UI_Manager::m_Instance->m_InterfaceRoot->set_active(true);
  auto* sign = UI_Manager::m_Instance->m_LoadingSign;
  ASSERT_NE(sign, nullptr);
  SaveManager::m_Instance->f_SaveOnline(1);
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return sign->active(); }));
  EXPECT_TRUE(sign->active_in_hierarchy());
}

// ------------------------------------------------------------------------- currencies

struct CurrencySession {
  // The session can be built from server because server is declared before it, and members are
  // built in that order. They are destroyed in reverse, so the session goes before the server it
  // talks to.
  CurrencySession() : s(server) {
    testing_support::route_startup(server);
    s.engine.run_for(0.3);  // the interface is built
    s.API().m_UserData.token = "tok-1";
    // The Rupy balance is held twice, by the player and by the API's user data. Both start at 3 so
    // that a test can tell whether an answer changed the two together.
    Player_Data::m_Instance->m_RupyCurrency = 3;
    s.API().m_UserData.data.rupy_count = 3;
  }
  Currency_Manager& cur() { return *Currency_Manager::m_Instance; }
  Player_Data& player() { return *Player_Data::m_Instance; }
  // The currency requests (section saves left out).
  std::vector<RecordingServer::Request> currency_requests() const {
    // Matching on part of the target takes in additions, subtractions and balance reads alike, so
    // a count of these requests also catches an unexpected read.
    std::vector<RecordingServer::Request> r;
    for (const auto& q : server.requests())
      if (q.target.find("currency") != std::string::npos) r.push_back(q);
    return r;
  }
  bool pump_requests(size_t n) {
    return testing_support::pump_until(s.engine, [&] { return currency_requests().size() >= n; });
  }
  // pump_requests ends once the server has logged a request, which can be before the client has
  // handled the answer. Call this after it and before checking balances or callbacks.
  void settle() { s.engine.run_for(0.2); }
  // The text of the shortage pop-up when it is on screen.
  std::string shortage() const {
    // Reports a hidden pop-up as "(hidden)", so text left over from an earlier shortage cannot
    // pass for a new one.
    const auto* ui = UI_Manager::m_Instance;
    return ui->m_PopUpNeed->active() ? ui->m_PopUpNeedText->text : std::string("(hidden)");
  }
  RecordingServer server;
  ServerSession s;
};

TEST(Currency, RupySpendingWaitsForTheServersConfirmation) {
  struct Case {
    const char* answer;
    int balance;   // the mirror afterwards
    bool ran;      // the purchase ran
    size_t requests;
  };
  // A subtraction is confirmed by status 1 alone. The refused rows answer balances of 1 and 0, yet
  // the mirror must stay at 3: a refusal's balance is not taken over.
  const Case cases[] = {
      {R"({"data":{"current_rupy":1,"status":1}})", 1, true, 1},
      {R"({"data":{"current_rupy":1,"status":0}})", 3, false, 1},   // refused
      {R"({"data":{"current_rupy":0,"status":2}})", 3, false, 1},   // refused
      {"", 3, false, 1},                                             // empty: bad connection
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    CurrencySession t;
    t.server.route("POST", "/api/users/subtractcurrency", {200, c.answer, {}});
    bool ran = false;
    // True means only that the 3 Rupy held cover the price of 2 and the request is on its way.
    // Whether the purchase goes through is known when the callback runs, which is why ran is still
    // false on the next line.
    EXPECT_TRUE(t.cur().f_SpendRupy(2, [&] { ran = true; }));
    EXPECT_FALSE(ran);  // not before the answer
    ASSERT_TRUE(t.pump_requests(c.requests));
    t.settle();
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(t.player().m_RupyCurrency, c.balance);
    EXPECT_EQ(t.s.API().m_UserData.data.rupy_count, c.balance);
    EXPECT_EQ(form(t.currency_requests().at(0).body),
              (std::vector<std::pair<std::string, std::string>>{{"type", "rupy"}, {"amount", "2"}}));
    if (c.answer[0] == '\0') {
      ASSERT_NE(UI_Manager::m_Instance->m_BadConnection, nullptr);
      EXPECT_TRUE(UI_Manager::m_Instance->m_BadConnection->active());
    }
  }
}

// The repeat only reads the balance back: it confirms no charge, so the purchase does not run.
TEST(Currency, AnUnreadableSubtractAnswerIsRepeatedWithZeroAndBuysNothing) {
  CurrencySession t;
  int calls = 0;
  // The second answer carries status 1, which would confirm a charge had it answered the first
  // request. It answers an amount of 0, so it may refresh the balance but must not run the
  // purchase.
  t.server.set_handler([&](const RecordingServer::Request&) -> RecordingServer::Reply {
    return {200, ++calls == 1 ? "not json" : R"({"data":{"current_rupy":3,"status":1}})", {}};
  });
  bool ran = false;
  t.cur().f_SubsRupy(2, [&] { ran = true; });
  ASSERT_TRUE(t.pump_requests(2));
  t.settle();
  auto reqs = t.currency_requests();
  EXPECT_EQ(form(reqs[1].body), (std::vector<std::pair<std::string, std::string>>{{"type", "rupy"}, {"amount", "0"}}));
  EXPECT_FALSE(ran);
  EXPECT_EQ(t.player().m_RupyCurrency, 3);  // the balance the repeat answered
}

// A bottle button and the refill button spend one bottle at the server; the mirror takes
// the answered balance. A bottle past the limit of unlimited time is not spent.
TEST(Currency, BottleButtonsSpendOneBottleAtTheServer) {
  struct Case {
    const char* button;  // under UI/Main/Energy
    float unlimited_left;
    const char* body;    // the subtraction sent, or "" for none
    int slot;
  };
  // With 5400 s of unlimited time left, an hour's bottle would make 9000 s, past the limit, so
  // that row expects no request. The refill button has no size of its own and here takes the
  // ten-minute bottle of slot 0.
  const Case cases[] = {
      {"Bottles/Bottle10", 0, "type=minute10&amount=1", 0},
      {"Bottles/Bottle30", 0, "type=minute30&amount=1", 1},
      {"Bottles/Bottle60", 0, "type=minute60&amount=1", 2},
      {"Bottles/Bottle60", 5400, "", 2},
      {"Refill", 0, "type=minute10&amount=1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.unlimited_left));
    CurrencySession t;
    t.server.set_handler([](const RecordingServer::Request& r) -> RecordingServer::Reply {
      // Cuts the bottle type out of the body: in "type=minute10&amount=1" it starts at 5, after
      // "type=", and the '&' stands at 13, leaving 8 characters. The answer's key then becomes
      // current_minute10.
      const std::string type = r.body.substr(5, r.body.find('&') - 5);
      return {200, R"({"data":{"current_)" + type + R"(":4,"status":1}})", {}};
    });
    t.player().m_FirstLogin = false;
    t.player().m_EnergyBottle = {5, 5, 5};
    t.player().m_CurrEnergy = 40;
    if (c.unlimited_left > 0) {
      t.player().m_IsunlimitedTime = true;
      t.player().m_UnlimitedTime(c.unlimited_left);
    }
    auto* b = t.s.engine.stage().find_as<engine::Button>(std::string("UI/Main/Energy/") + c.button);
    ASSERT_NE(b, nullptr);
    b->click();
    if (*c.body) {
      ASSERT_TRUE(t.pump_requests(1));
    }
    t.settle();
    auto reqs = t.currency_requests();
    // The settling above gave a stray request time to arrive, so an empty list means that the
    // button sent nothing.
    if (!*c.body) {
      EXPECT_TRUE(reqs.empty());
      EXPECT_EQ(t.player().m_EnergyBottle[c.slot], 5);
      continue;
    }
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].target, "/api/users/subtractcurrency");
    EXPECT_EQ(reqs[0].body, c.body);
    EXPECT_EQ(t.player().m_EnergyBottle[c.slot], 4);
  }
}

// Two taps before the server answers use the one bottle once.
TEST(Currency, ADoubleTapOnTheLastBottleUsesItOnce) {
  CurrencySession t;
  t.server.set_handler([](const RecordingServer::Request&) -> RecordingServer::Reply {
    return {200, R"({"data":{"current_minute60":0,"status":1}})", {}};
  });
  t.player().m_FirstLogin = false;
  t.player().m_EnergyBottle = {0, 0, 1};
  auto* b = t.s.engine.stage().find_as<engine::Button>("UI/Main/Energy/Bottles/Bottle60");
  ASSERT_NE(b, nullptr);
  // No frame runs between the clicks, so the second one comes while the first subtraction is
  // unanswered and the mirror still shows one bottle. A check of the count alone would let it
  // through.
  b->click();
  b->click();
  ASSERT_TRUE(t.pump_requests(1));
  t.settle();
  EXPECT_EQ(t.currency_requests().size(), 1u);
  // The 5 s of tolerance cover the time that runs off while the test settles; a second bottle
  // would show as about 7200.
  EXPECT_NEAR(t.player().m_UnlimitedTime(), 3600, 5);  // one hour, not two
  EXPECT_EQ(t.player().m_EnergyBottle[2], 0);
}

TEST(Currency, AnAnanasRefusalNamesWhatIsMissing) {
  CurrencySession t;
  t.server.route("POST", "/api/users/subtractcurrency", {400, R"({"message":"not enough"})", {}});
  bool ran = false;
  t.cur().f_SubsAnanas(5, [&] { ran = true; });
  ASSERT_TRUE(t.pump_requests(1));
  t.settle();
  EXPECT_FALSE(ran);
  // The refusal comes from the server as a 400 without figures, so the pop-up names the currency
  // but no amount, unlike the Rupy and Receh shortages worked out on the client.
  EXPECT_EQ(t.shortage(), "You need <color=red>ANANAS</color> more .");
}

TEST(Currency, TooLittleRupyOrRecehOpensThePopUpAndSpendsNothing) {
  CurrencySession t;
  bool ran = false;
  // The pop-up shows the missing part and not the price: 5 - 3 = 2 Rupy here, and 100 - 40 = 60
  // Receh below. False tells the caller that nothing was started.
  EXPECT_FALSE(t.cur().f_SpendRupy(5, [&] { ran = true; }));
  EXPECT_EQ(t.shortage(), "You need <color=red>2</color> more RUPY.");
  t.player().m_RecehCurrency(40);
  EXPECT_FALSE(t.cur().f_SpendReceh(100, [&] { ran = true; }));
  EXPECT_EQ(t.shortage(), "You need <color=red>60</color> more RECEH.");
  // A price equal to the balance is affordable. Receh are spent on the client, so the callback has
  // run by the time the call returns, and no currency request is expected at the end.
  EXPECT_TRUE(t.cur().f_SpendReceh(40, [&] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_EQ(t.player().m_RecehCurrency(), 0);
  t.settle();
  EXPECT_TRUE(t.currency_requests().empty());
}

TEST(Currency, AddAnswersUseTheOppositeStatus) {
  for (int status : {0, 1}) {
    CurrencySession t;
    t.server.route("POST", "/api/users/addcurrency",
                   {200, R"({"data":{"current_rupy":17,"status":)" + std::to_string(status) + "}}", {}});
    t.cur().f_AddRupy(10, "tutorial2");
    ASSERT_TRUE(t.pump_requests(1));
    t.settle();
    EXPECT_EQ(t.currency_requests()[0].body, "add_item=tutorial2");
    // Status 0 confirms an addition, whereas a subtraction needs 1. The new balance is the
    // server's 17, not 3 + 10 = 13 worked out on the client.
    EXPECT_EQ(t.player().m_RupyCurrency, status == 0 ? 17 : 3);
  }
}

TEST(Currency, RecehIsClampedToZeroAndTheCap) {
  // The input is 64-bit so that a sum of two 32-bit amounts arrives unwrapped: INT32_MAX twice is
  // 4294967294, which is cut to the cap of 2000000000. The values on both sides of the cap pin
  // down where the cut begins.
  const std::pair<int64_t, int32_t> cases[] = {
      {-1, 0}, {-2000000000LL, 0}, {0, 0}, {123, 123}, {2000000000LL, 2000000000}, {2000000001LL, 2000000000},
      {int64_t{INT32_MAX} + INT32_MAX, 2000000000},
  };
  for (auto [in, out] : cases) EXPECT_EQ(Currency_Manager::f_ClampReceh(in), out) << in;

  CurrencySession t;
  // Starts 300 under the cap, so adding 500 would end 200 above it. The next addition would
  // overflow 32 bits if it were summed before being widened, and the last one would leave 100 -
  // 500 = -400.
  t.player().m_RecehCurrency(2000000000 - 300);
  t.cur().f_AddReceh(500);  // a sale past the cap
  EXPECT_EQ(t.player().m_RecehCurrency(), 2000000000);
  t.cur().f_AddReceh(INT32_MAX);  // no wrap-around to a negative
  EXPECT_EQ(t.player().m_RecehCurrency(), 2000000000);
  t.player().m_RecehCurrency(100);
  t.cur().f_AddReceh(-500);  // a mistaken negative is not a fortune
  EXPECT_EQ(t.player().m_RecehCurrency(), 0);
}

TEST(Rewards, DailyBaitAtOnceBottlesOnlyOnConfirmation) {
  CurrencySession t;
  auto& bait = t.player().m_SideItem.at(Currency_Manager::kBaitEntry);
  const int before = Side_Inventory::m_Insatnce->f_Amount(bait.m_ItemId, bait.m_Type);
  t.player().m_IsDailyReward = true;
  t.cur().f_ClaimDaily(1);
  EXPECT_EQ(Side_Inventory::m_Insatnce->f_Amount(bait.m_ItemId, bait.m_Type), before + 10);
  EXPECT_FALSE(t.player().m_IsDailyReward);
  EXPECT_EQ(Game_Manager::m_Instance->t_Reward, "10 Caviar");

  t.server.route("POST", "/api/users/addcurrency", {200, R"({"data":{"status":0,"current_minute10":4}})", {}});
  t.cur().f_ClaimDaily(0);
  // Unlike the bait, a bottle is held by the server, so the count must not move before the answer.
  // It then becomes the answered 4, not 0 + 1.
  EXPECT_EQ(t.player().m_EnergyBottle[0], 0);
  ASSERT_TRUE(t.pump_requests(1));
  t.settle();
  EXPECT_EQ(form(t.currency_requests()[0].body),
            (std::vector<std::pair<std::string, std::string>>{{"add_item", "minute10"}, {"amount", "1"}, {"from", "Daily1"}}));
  EXPECT_EQ(t.player().m_EnergyBottle[0], 4);
}

TEST(Rewards, GlobalEventRanks) {
  struct Case {
    int rank;
    std::vector<std::string> bodies;
    int bait;
  };
  // Ranks 100 and 101 lie on either side of a reward boundary, and rank 0 earns nothing, so it
  // must send nothing either. Bait is paid on the client at once; the event prize and the bottles
  // go out as two separate requests.
  const Case cases[] = {
      {100, {"add_item=event100st", "add_item=minute30&amount=1&from=RewardGlobal"}, 30},
      {101, {"add_item=event101st", "add_item=minute10&amount=2&from=RewardGlobal"}, 20},
      {1, {"add_item=event1st", "add_item=minute60&amount=4&from=RewardGlobal"}, 200},
      {0, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rank);
    CurrencySession t;
    t.s.API().m_ClaimData.data.rank = c.rank;
    auto& bait = t.player().m_SideItem.at(Currency_Manager::kBaitEntry);
    const int before = Side_Inventory::m_Insatnce->f_Amount(bait.m_ItemId, bait.m_Type);
    t.cur().f_RewardGlobalEvent(c.rank);
    EXPECT_EQ(Side_Inventory::m_Insatnce->f_Amount(bait.m_ItemId, bait.m_Type), before + c.bait);
    if (!c.bodies.empty()) {
      ASSERT_TRUE(t.pump_requests(c.bodies.size()));
    }
    t.settle();
    std::vector<std::string> bodies;
    for (const auto& r : t.server.requests())
      if (r.target == "/api/users/addcurrency") bodies.push_back(r.body);
    // The two requests may reach the server in either order, so both lists are sorted before they
    // are compared.
    std::sort(bodies.begin(), bodies.end());
    auto want = c.bodies;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(bodies, want);
  }
}

}  // namespace

// The daily claim against a server that records, refuses, answers nothing or keeps the client
// waiting: the reward follows the server's record of the claim, once, and a refusal or an
// empty answer shows the bad-connection notice and grants nothing.
struct ClaimSession {
  enum class Answer { Record, Refuse, Silent, Empty };
  ClaimSession() : s(server) {
    server.set_handler([this](const RecordingServer::Request& r) -> RecordingServer::Reply {
      // Only this target is the daily claim. Everything else gets status 0, the confirming answer
      // for an addition, so a reward paid through the currency endpoint would not fail for lack of
      // one.
      if (r.target != "/api/users") return {200, R"({"data":{"status":0}})", {}};
      ++claims;  // the server's log is locked while this runs
      // Holds the server's thread inside the handler, so the claim has arrived but stays
      // unanswered. The count was raised first, which lets settle() see the arrival.
      if (answer == Answer::Silent)
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (answer == Answer::Refuse) return {409, R"({"message":"already claimed"})", {}};
      if (answer == Answer::Empty) return {200, "", {}};
      return {200, R"({"message":"claimed","status":1})", {}};
    });
    s.engine.run_for(0.3);
    s.API().m_UserData.token = "tok-1";
  }
  // Runs before the members are destroyed, so a handler still held by Silent is let go before the
  // session and the server shut down.
  ~ClaimSession() { release = true; }
  int bait() const {
    const auto& item = Player_Data::m_Instance->m_SideItem.at(Currency_Manager::kBaitEntry);
    return Side_Inventory::m_Insatnce->f_Amount(item.m_ItemId, item.m_Type);
  }
  bool notice() const { return UI_Manager::m_Instance->m_BadConnection->active(); }
  // Until every answer came and was handled; with a silent server, until the claim arrived.
  void settle() {
    // A silent server never answers, so waiting for all requests to settle would not end well;
    // that case waits for the claim's arrival instead.
    if (answer != Answer::Silent) {
      testing_support::settle_requests(s.engine);
      return;
    }
    // The limit is in real time because the claim travels on another thread, while the loop's
    // frames move only the game's clock. If it runs out, the check of claims in the test fails.
    const auto hung = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (claims == 0 && std::chrono::steady_clock::now() < hung) s.engine.frame(testing_support::kFrame);
    s.engine.run_for(0.3);
  }
  RecordingServer server;
  std::atomic<Answer> answer{Answer::Record};
  std::atomic<bool> release{false};
  std::atomic<int> claims{0};
  ServerSession s;
};

TEST(Rewards, TheDailyRewardFollowsTheServersRecordOfTheClaimOnce) {
  using A = ClaimSession::Answer;
  for (A answer : {A::Record, A::Refuse, A::Silent, A::Empty}) {
    SCOPED_TRACE(static_cast<int>(answer));
    ClaimSession t;
    t.answer = answer;
    auto& cur = *Currency_Manager::m_Instance;
    Player_Data::m_Instance->m_IsDailyReward = true;
    Player_Data::m_Instance->m_DailyLoginIndex = 2;  // ten bait
    const int before = t.bait();
    cur.f_ClaimDailyButton();
    cur.f_ClaimDailyAds();  // the other button while the first claim waits
    EXPECT_EQ(t.bait(), before);  // nothing before the server's word
    t.settle();
    // Two buttons were pressed but one claim was sent: the pending claim blocks the other button
    // as well.
    EXPECT_EQ(t.claims, 1);
    EXPECT_EQ(t.bait(), before + (answer == A::Record ? 10 : 0));
    // The flag falls only with a recorded claim; after a failure the day's reward is still there
    // to be claimed.
    EXPECT_EQ(Player_Data::m_Instance->m_IsDailyReward, answer != A::Record);
    // An empty answer is no record of the claim: a failure like a refusal, not a wait.
    const bool failed = answer == A::Refuse || answer == A::Empty;
    EXPECT_EQ(t.notice(), failed);
    // A failure has to end the pending state, or the retry below would be ignored. Only the silent
    // server leaves the claim waiting.
    EXPECT_EQ(cur.f_DailyClaimPending(), answer == A::Silent);
    if (!failed) continue;
    t.answer = A::Record;  // a refused claim may be tried again
    cur.f_ClaimDailyButton();
    t.settle();
    // Still measured from the first count: the failed attempt paid nothing and the retry pays ten
    // once.
    EXPECT_EQ(t.bait(), before + 10);
  }
}
