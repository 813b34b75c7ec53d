// What the interface opens when the home starts: the offer banner and its pages, the
// advertisement dot, and the global-event reward preview with its server-confirmed claim;
// and the small buttons of the main interface.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/currency.h"
#include "game/monetisation/ad_script.h"
#include "game/progression/campaign_ui_manager.h"
#include "game/progression/global_events_manager.h"
#include "game/persistence/save_manager.h"
#include "game/server/api_manager.h"
#include "tests/game/server/session_fixture.h"
#include "tests/game/ui/ui_session.h"

namespace {

using game::UI_Manager;

// The banner pages on screen, in order (the frame and the pack lines left out).
std::vector<int> pages_shown(const UI_Manager& ui) {
  std::vector<int> shown;
  for (int i = 0; i <= 4; ++i)
    if (ui.m_Banner[static_cast<size_t>(i)]->active()) shown.push_back(i);
  return shown;
}

// Opens the banner and taps next until it closes: the pages seen one after another, and
// which starter pack line showed on page 1.
struct Walk {
  std::vector<int> pages;
  bool first_pack = false, second_pack = false;
};
Walk walk_banner(UI_Manager& ui, int p_IndexBuy) {
  game::Player_Data::m_Instance->m_IsBanner = true;
  ui.f_OpenBanner(p_IndexBuy);
  Walk w;
  for (int taps = 0; ui.m_Banner[7]->active() && taps < 8; ++taps) {
    const std::vector<int> shown = pages_shown(ui);
    EXPECT_EQ(shown.size(), 1u) << "one page at a time";
    if (!shown.empty()) w.pages.push_back(shown.front());
    if (!shown.empty() && shown.front() == 1) {
      w.first_pack = ui.m_Banner[5]->active();
      w.second_pack = ui.m_Banner[6]->active();
    }
    ui.m_Banner[7]->find_as<engine::Button>("Next")->click();
  }
  return w;
}

TEST(OfferBanner, PagesFollowThePacksBoughtAndTheClaimsMade) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto& ui = *UI_Manager::m_Instance;
  auto& claims = game::Player_Data::m_Instance->m_ClaimRupy;
  struct Case {
    int bought;
    std::array<int32_t, 4> social;  // Facebook, Twitter, Instagram, community
    std::vector<int> pages;
    bool first_pack, second_pack;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0}, {0, 1, 2, 3, 4}, true, false},
      {1, {0, 1, 0, 0}, {1, 2, 3, 4}, false, true},
      {2, {1, 1, 0, 1}, {2, 3}, false, false},
      {2, {1, 1, 1, 1}, {3}, false, false},  // everything claimed, both packs bought
      {0, {1, 1, 1, 0}, {0, 1, 3, 4}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bought);
    std::copy(c.social.begin(), c.social.end(), claims.begin());
    const Walk w = walk_banner(ui, c.bought);
    EXPECT_EQ(w.pages, c.pages);
    EXPECT_EQ(w.first_pack, c.first_pack);
    EXPECT_EQ(w.second_pack, c.second_pack);
    EXPECT_FALSE(ui.m_Banner[7]->active());
  }
  // The social page offers only the pages not claimed yet.
  claims = {1, 0, 1, 0, 0, 0, 0};
  game::Player_Data::m_Instance->m_IsBanner = true;
  ui.f_OpenBanner(2);
  EXPECT_EQ(pages_shown(ui), std::vector<int>{2});
  EXPECT_FALSE(ui.m_BannerSocial[0]->active());
  EXPECT_TRUE(ui.m_BannerSocial[1]->active());
  EXPECT_FALSE(ui.m_BannerSocial[2]->active());
}

TEST(OfferBanner, OpensOnceARunAndNeverOnceSwitchedOff) {
  test_support::TempFolder data;
  auto& prefs_path = data;
  {
    uitest::UISession s(prefs_path.path());
    auto& ui = *UI_Manager::m_Instance;
    auto& p = *game::Player_Data::m_Instance;
    // The first home start of the run showed it; going home again does not.
    EXPECT_TRUE(ui.m_Banner[7]->active());
    EXPECT_FALSE(p.m_IsBanner);
    ui.m_Banner[7]->find_as<engine::Button>("Close")->click();
    game::Game_Manager::m_Instance->f_Load("Mining", static_cast<int>(game::e_Activities::Mining));
    s.engine.run_for(2);
    game::Game_Manager::m_Instance->f_Load("Home", static_cast<int>(game::e_Activities::Home));
    s.engine.run_for(2);
    EXPECT_FALSE(ui.m_Banner[7]->active());
    // The switch stops it for good: it is kept in the extra section.
    ui.m_BannerSwitch->set(true);
    EXPECT_TRUE(p.m_IsBannerDontShow);
    p.m_IsBanner = true;
    ui.f_OpenBanner(0);
    EXPECT_FALSE(ui.m_Banner[7]->active());
    EXPECT_TRUE(game::SaveManager::m_Instance->f_Extra().m_IsBannerDontShow);
  }
  // The first-login tutorial shows no banner.
  test_support::TempFolder other;
  uitest::UISession s(other.path());
  auto& ui = *UI_Manager::m_Instance;
  ui.m_Banner[7]->set_active(false);
  game::Player_Data::m_Instance->m_FirstLogin = true;
  game::Player_Data::m_Instance->m_IsBanner = true;
  ui.f_OpenBanner(0);
  EXPECT_FALSE(ui.m_Banner[7]->active());
}

TEST(AdvertisementDot, ShownWhileTheShopAdIsLoadedAndADailyCounterIsBelowTwo) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto& ui = *UI_Manager::m_Instance;
  auto& counters = game::SaveManager::m_Instance->m_Values.m_adsIndex;
  struct Case {
    bool loaded;
    std::vector<int32_t> watched;
    bool dot;
  };
  for (const Case& c : {Case{true, {0, 0}, true}, Case{true, {2, 1}, true}, Case{true, {1, 2}, true},
                        Case{true, {2, 2}, false}, Case{false, {0, 0}, false}, Case{true, {3, 2}, false}}) {
    ui.m_ShopAdLoaded = c.loaded;
    counters.write(c.watched);
    ui.f_CheckDotAds();
    EXPECT_EQ(ui.m_AdsDot->active(), c.dot) << c.loaded << " " << c.watched[0] << " " << c.watched[1];
  }
}

// The global-event reward: the preview opens at the home start when the server says a
// reward waits; the claim grants only once the server recorded it, once for a double tap.
struct EventRewardSession {
  explicit EventRewardSession(int p_ClaimStatus, bool p_ReadFirst = true) : s(server) {
    testing_support::route_startup(server);
    server.route("GET", "/api/events/reward",
                 {200, R"({"data":{"claimable":true,"last_score":420,"rank":3},"message":"ok","status":1})", {}});
    server.route("POST", "/api/events/reward", {p_ClaimStatus, R"({"message":"claimed","status":1})", {}});
    s.engine.run_for(0.3);
    s.API().m_UserData.token = "tok-1";
    if (p_ReadFirst) read_claim();
    game::Game_Manager::m_Instance->f_Load("Home", static_cast<int>(game::e_Activities::Home));
    s.engine.run_for(2);
    testing_support::settle_requests(s.engine);
    if (!p_ReadFirst) read_claim();
  }
  void read_claim() {
    s.API().f_GetLeaderboardClaim();
    testing_support::settle_requests(s.engine);
    EXPECT_TRUE(s.API().m_ClaimData.data.claimable);
  }
  size_t count(const std::string& method, const std::string& target) const {
    const auto r = server.requests();
    return static_cast<size_t>(
        std::count_if(r.begin(), r.end(), [&](const auto& q) { return q.method == method && q.target == target; }));
  }
  size_t rupy_grants() const {
    const auto r = server.requests();
    return static_cast<size_t>(std::count_if(r.begin(), r.end(), [](const auto& q) {
      return q.target == "/api/users/addcurrency" && q.body == "add_item=event3st";
    }));
  }
  testing_support::RecordingServer server;
  testing_support::ServerSession s;
};

TEST(RewardGlobalClaim, GrantedOnlyOnceTheServerRecordedTheClaim) {
  {
    EventRewardSession t(200);
    auto& ui = *UI_Manager::m_Instance;
    ASSERT_TRUE(ui.m_RewardGlobalPanel->active()) << "opened by the home start";
    EXPECT_EQ(t.count("POST", "/api/events/reward"), 0u);
    ui.m_BtnClaimGlobal->click();
    ui.m_BtnClaimGlobal->click();  // a double tap while the answer is pending
    testing_support::settle_requests(t.s.engine);
    EXPECT_EQ(t.count("POST", "/api/events/reward"), 1u);
    EXPECT_EQ(t.rupy_grants(), 1u);
    EXPECT_FALSE(t.s.API().m_ClaimData.data.claimable);
    EXPECT_FALSE(ui.m_RewardGlobalPanel->active());
  }
  {
    EventRewardSession t(409);  // refused: nothing granted, the claim may be tried again
    auto& ui = *UI_Manager::m_Instance;
    ui.m_BtnClaimGlobal->click();
    testing_support::settle_requests(t.s.engine);
    EXPECT_EQ(t.count("POST", "/api/events/reward"), 1u);
    EXPECT_EQ(t.rupy_grants(), 0u);
    EXPECT_TRUE(t.s.API().m_ClaimData.data.claimable);
    EXPECT_TRUE(ui.m_BtnClaimGlobal->usable);
  }
  {
    EventRewardSession t(200, false);  // the read answers after the home started: the preview opens then
    EXPECT_TRUE(UI_Manager::m_Instance->m_RewardGlobalPanel->active());
  }
}

TEST(MainButtons, HideEventCornerAndDoubleProgress) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto& ui = *UI_Manager::m_Instance;
  auto& p = *game::Player_Data::m_Instance;
  auto tap = [&](const char* path) { return game::verbs::tap(s.engine, ui.m_UIRoot->find(path)); };
  ui.m_Banner[7]->set_active(false);
  // The hideable group goes and comes back, and stays during the first-login tutorial.
  ASSERT_TRUE(tap("Main/HideButton"));
  EXPECT_FALSE(ui.m_HideableButtons->active());
  ASSERT_TRUE(tap("Main/HideButton"));
  EXPECT_TRUE(ui.m_HideableButtons->active());
  p.m_FirstLogin = true;
  ASSERT_TRUE(tap("Main/HideButton"));
  EXPECT_TRUE(ui.m_HideableButtons->active());
  p.m_FirstLogin = false;
  // The event corner slides out and back; its buttons open the event window and the campaigns.
  ASSERT_TRUE(tap("Main/Global/Hide"));
  ASSERT_TRUE(tap("Main/Global/Hide"));
  EXPECT_EQ(ui.m_GlobalAnimator->triggers, (std::vector<std::string>{"g2", "g1"}));
  ASSERT_TRUE(tap("Main/Global/Event"));
  EXPECT_TRUE(game::GlobalEventsManager::m_Instance->m_Window->active());
  ASSERT_TRUE(tap("Main/Global/Campaign"));
  EXPECT_TRUE(game::CampaignUI_Manager::m_Instance->m_Panel->active());
  game::Game_Manager::m_Instance->f_Back();
  EXPECT_FALSE(game::CampaignUI_Manager::m_Instance->m_Panel->active());
  ASSERT_TRUE(tap("Main/Global/Hide"));
  EXPECT_FALSE(ui.m_GlobalButtons[0]->active());
  // Double progress: the offer opens as tab 12; watching closes it and, once the
  // advertisement is earned, crops and creatures get the double progress.
  ASSERT_TRUE(tap("Main/Hideable/DoubleProgressButton"));
  ASSERT_TRUE(ui.m_Tabs[12]->active());
  s.engine.run_for(3);  // the advertisements load
  ASSERT_TRUE(tap("DoubleProgress/Watch"));
  EXPECT_FALSE(ui.m_Tabs[12]->active());
  testing_support::pump_until(s.engine, [&] { return p.m_IsDoubleProgressCrops; });
  EXPECT_TRUE(p.m_IsDoubleProgressCrops);
  EXPECT_TRUE(p.m_IsDoubleProgressMobs);
  // The energy-runs-out panel's own button closes it.
  game::Game_Manager::m_Instance->f_AdsEnergyRunsOut();
  ASSERT_TRUE(ui.m_EnergyRunsOut->active());
  ASSERT_TRUE(tap("EnergyRunsOut/Close"));
  EXPECT_FALSE(ui.m_EnergyRunsOut->active());
}

TEST(DailyDot, TheHomeStartShowsAWaitingDailyRewardAndAClaimHidesIt) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto& ui = *UI_Manager::m_Instance;
  auto& p = *game::Player_Data::m_Instance;
  for (bool waiting : {true, false, true}) {
    p.m_IsDailyReward = waiting;
    ui.f_HomeStarted(0);
    EXPECT_EQ(ui.m_DailyDot->active(), waiting);
  }
  game::Currency_Manager::m_Instance->daily_claimed.emit();
  EXPECT_FALSE(ui.m_DailyDot->active());
}

}  // namespace
