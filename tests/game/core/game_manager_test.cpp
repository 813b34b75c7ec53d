/*
 * Drives Game_Manager through time away, item drops, delayed saves, travel, panels and pausing,
 * and checks the main menu's loading steps. A test builds its own CoreWorld, sets state fields
 * directly, calls a manager and then reads fields, panels and recorded saves. Saves, scene loads
 * and pop-ups finish as the engine runs, so the run_for lengths are part of what is tested. Time
 * away is worked out from m_LastTime, in seconds since local midnight, and a value later than the
 * present time of day means that midnight has passed.
 */
#include <gtest/gtest.h>

#include "game/core/currency.h"
#include "game/items/item_drops.h"
#include "game/server/api_manager.h"
#include "tests/game/core/core_world.h"

using namespace game;
using coretest::CoreWorld;

namespace {

// 23:50 as seconds since midnight, 85800.
constexpr float kAt2350 = 23 * 3600 + 50 * 60;

// Midnight is the player's: the time of day, the saved day of the month and the daily
// reward follow the device's local time zone, on either side of UTC's midnight.
TEST(GameManagerTime, MidnightIsTheDevicesLocalMidnight) {
  // The expected time is UTC plus the offset, in seconds since local midnight: 23:30 plus 60
  // minutes is 00:30, or 1800, on the 23rd, and 00:30 plus 330 minutes is 06:00, or 21600.
  struct Case {
    const char* utc;
    int offset_minutes;
    float time_of_day;
    int day;
  } cases[] = {
      {"2026-12-22T23:30:00Z", 60, 1800, 23},    // already the 23rd at home
      {"2026-12-22T23:30:00Z", 0, 84600, 22},
      {"2026-12-23T00:30:00Z", -60, 84600, 22},  // still the 22nd at home
      {"2026-12-23T00:30:00Z", 330, 21600, 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.utc) + " " + std::to_string(c.offset_minutes));
    CoreWorld w(c.utc);
    // The offset changes after the world is built, so the time of day has to be worked out at the
    // call and not kept from start-up.
    w.engine.clock().set_utc_offset(std::chrono::minutes(c.offset_minutes));
    EXPECT_FLOAT_EQ(w.gm().f_CurrTime(), c.time_of_day);
    EXPECT_EQ(SaveManager::m_Instance->SaveProgress().m_LastTimeLogin, c.day);
    // Cleared first, so that a true flag can come only from the check below.
    w.player().m_IsDailyReward = false;
    w.player().m_LastTimeLogin = 22;  // the last login was on the 22nd
    Currency_Manager::m_Instance->f_CheckDailyReward();
    EXPECT_EQ(w.player().m_IsDailyReward, c.day != 22);
  }
}

TEST(GameManagerTime, ReturnTimeIsAQuarterOfTheTimeAwayCappedAt900) {
  // From 23:50 to 23:58 is 480 s, and a quarter of that is 120. At 00:10 the time of day, 600, is
  // below the saved 85800, so the full 900 is given instead of a quarter of the real 1200 s.
  struct Case {
    const char* now;
    float expected;
  } cases[] = {
      {"2026-12-22T23:58:00Z", 120},  // 480 s away
      {"2026-12-23T00:10:00Z", 900},  // midnight passed
      {"2026-12-22T23:50:00Z", 0},
  };
  for (const auto& c : cases) {
    CoreWorld w(c.now);
    w.gm().m_LastTime = kAt2350;
    EXPECT_FLOAT_EQ(w.gm().f_ReturnTime(), c.expected) << c.now;
    // The result is also kept in the field, not just returned.
    EXPECT_FLOAT_EQ(w.gm().m_ReturnTime, c.expected);
  }
  // 22 hours are 79200 s; a quarter would be 19800, so the cap applies on the same day too.
  CoreWorld far("2026-12-22T22:00:00Z");
  far.gm().m_LastTime = 0;  // 22 hours away
  EXPECT_FLOAT_EQ(far.gm().f_ReturnTime(), 900);
}

TEST(GameManagerTime, ReturnTimeNoLimitAcrossMidnightUsesTheLastSaveMoment) {
  CoreWorld w("2026-12-23T00:10:00Z");
  w.gm().m_LastTime = kAt2350;
  // With midnight passed, the times of day cannot simply be subtracted, so this full date is used:
  // 23:50 to 00:10 gives 1200 s, with no quarter and no cap.
  w.player().m_LastLogin = coretest::at("2026-12-22T23:50:00Z");
  EXPECT_FLOAT_EQ(w.gm().f_ReturnTimeNoLimit(), 1200);
  // One day and two hours later: whole days are not counted.
  w.set_time("2026-12-24T01:50:00Z");
  // 26 hours have gone by since m_LastLogin; dropping the whole day leaves 2 hours, 7200 s.
  EXPECT_FLOAT_EQ(w.gm().f_ReturnTimeNoLimit(), 7200);
  // Same day: the plain difference.
  w.gm().m_LastTime = 1800;
  // The saved 00:30 is now earlier than the present 01:50 (6600 s), so m_LastLogin no longer
  // counts and the result is 4800.
  EXPECT_FLOAT_EQ(w.gm().f_ReturnTimeNoLimit(), 6600 - 1800);
}

TEST(GameManagerTime, StartUpAfterMidnightAppliesTimeAwayToClockUnlimitedTimeAndCooldowns) {
  CoreWorld w("2026-12-23T00:10:00Z");
  auto& p = w.player();
  w.gm().m_LastTime = kAt2350;
  p.m_UnlimitedTime(3000);
  // Cooldowns lose the capped 900 s and stop at zero: 1000 becomes 100, while 50 and 900 become 0.
  p.m_SkillCooldown = {1000, 50, 0, 900};
  std::vector<std::pair<int, float>> restored;
  engine::Connection heard =
      w.gm().first_skill_cooldown_set.connect([&](int i, float v) { restored.emplace_back(i, v); });
  // The clock is compared with its value before the call, since it advances by the capped 900 s
  // while unlimited time loses an uncapped amount.
  float clock = p.m_CurrTime;
  w.gm().ReturnTime();
  EXPECT_FLOAT_EQ(p.m_CurrTime, clock + 900);
  // m_LastLogin is unset after a cold start: the seconds since midnight (600) are taken.
  EXPECT_FLOAT_EQ(p.m_UnlimitedTime(), 2400);
  // The signal must fire once per skill, including the one whose cooldown was already 0.
  ASSERT_EQ(restored.size(), 4u);
  EXPECT_EQ(restored[0], (std::pair<int, float>{0, 100}));
  EXPECT_EQ(restored[1], (std::pair<int, float>{1, 0}));
  EXPECT_EQ(restored[3], (std::pair<int, float>{3, 0}));
}

// Eight minutes away would otherwise move the clock on by 120 s and use up the 100 s of unlimited
// time; m_FirstLogin holds both back.
TEST(GameManagerTime, TutorialStartUpLeavesClockAndUnlimitedTime) {
  CoreWorld w("2026-12-22T23:58:00Z");
  auto& p = w.player();
  p.m_FirstLogin = true;
  w.gm().m_LastTime = kAt2350;
  p.m_UnlimitedTime(100);
  float clock = p.m_CurrTime;
  w.gm().ReturnTime();
  EXPECT_FLOAT_EQ(p.m_CurrTime, clock);
  EXPECT_FLOAT_EQ(p.m_UnlimitedTime(), 100);
}

// The name must be refused before any side effect: no icon, no stored item, no goal report and no
// armed save.
TEST(GameManagerDrops, ANameTheCatalogueDoesNotHoldGivesNothing) {
  CoreWorld w;
  w.saves.clear();
  const size_t icons = w.gm().f_DropPool().f_Active();
  EXPECT_FALSE(w.gm().f_ItemDrops({0, 0}, "Mineral0", e_Goaltype::Mineral, 3, 1));
  EXPECT_FALSE(w.inventory().f_AddInventory("Mineral0", 3, 1));
  EXPECT_EQ(w.gm().f_DropPool().f_Active(), icons);
  EXPECT_TRUE(w.inventory().m_ItemInventory.m_Inventorys.empty());
  EXPECT_EQ(w.count_reports(e_Goaltype::Mineral), 0);
  EXPECT_FALSE(w.gm().m_IsTimerSave);
  // Longer than both the 2 s and the 5 s countdown, so a save armed by mistake would show up here.
  w.engine.run_for(6);
  EXPECT_TRUE(w.saves.empty());
}

TEST(GameManagerSave, DropsWithinTheCountdownMakeOneSaveWithTheFlaggedSections) {
  CoreWorld w;
  w.saves.clear();
  // The drops take 1.5 s and the run below brings the total to 2.5 s. If each drop restarted the 2
  // s countdown, the save would be due at 3.2 s and the checks would fail, so later drops must
  // join the running countdown.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(w.gm().f_ItemDrops({0, 0}, "Copper Ore", e_Goaltype::Mineral, 1, 1));
    w.engine.run_for(0.3);
  }
  // Setting this flag adds the farming section to the pending save, and the save puts it back to
  // 0. Breeding is not flagged and must not be written.
  w.gm().t_Farm = 1;
  EXPECT_TRUE(w.gm().m_IsTimerSave);
  w.engine.run_for(1.0);  // the first countdown is 2 s
  EXPECT_EQ(w.count_saves("save_progress"), 1);
  EXPECT_EQ(w.count_saves("save_extra"), 1);
  EXPECT_EQ(w.count_saves("save_farming"), 1);
  EXPECT_EQ(w.count_saves("save_breeding"), 0);
  EXPECT_FALSE(w.gm().m_IsTimerSave);
  // The save reloads the timer with the longer countdown used from then on.
  EXPECT_FLOAT_EQ(w.gm().m_TimerSave, 5);
  EXPECT_EQ(w.gm().t_Farm, 0);
  // The next countdown is 5 s.
  w.gm().f_ArmSave();
  // 4.8 s is just short of the 5 s countdown, and the further 0.3 s passes it.
  w.engine.run_for(4.8);
  EXPECT_EQ(w.count_saves("save_progress"), 1);
  w.engine.run_for(0.3);
  EXPECT_EQ(w.count_saves("save_progress"), 2);
}

TEST(GameManagerAreas, TravelUnloadsThePreviousAreaAndLoadsTheNext) {
  CoreWorld w;
  auto& scenes = w.engine.scenes();
  // The activity changes at once, while the scene is loaded later behind the loading screen, which
  // is why the scene is checked after running the engine.
  w.ui().f_Map(1);
  EXPECT_EQ(w.gm().m_GameActivity, e_Activities::Mining);
  EXPECT_TRUE(w.ui().m_LoadingScreen->active());
  w.engine.run_for(1.2);
  EXPECT_TRUE(scenes.loaded("Mining"));
  EXPECT_EQ(w.gm().m_PreScene, 1);
  EXPECT_FALSE(w.ui().m_LoadingScreen->active());
  EXPECT_EQ(w.ui().m_LocationIcon->sprite, w.ui().m_LocationPictures[5]);
  // The area's node on the stage has to come and go together with its scene.
  EXPECT_NE(w.engine.stage().child("Mining"), nullptr);
  w.ui().f_Map(7);
  w.engine.run_for(1.2);
  EXPECT_FALSE(scenes.loaded("Mining"));
  EXPECT_TRUE(scenes.loaded("Home"));
  EXPECT_EQ(w.engine.stage().child("Mining"), nullptr);
  EXPECT_EQ(w.gm().m_PreScene, 7);
  // The interface root follows the area left: shown after leaving a real area.
  EXPECT_TRUE(w.ui().m_InterfaceRoot->active());
  // Unknown area numbers change nothing.
  w.gm().f_Activity(12);
  EXPECT_EQ(w.gm().m_GameActivity, e_Activities::Home);
}

TEST(GameManagerAreas, MasteryAreasChangeTheActivity) {
  CoreWorld w;
  std::vector<Enum::e_MasteryType> seen;
  engine::Connection c = w.gm().activity_change_asked.connect([&](Enum::e_MasteryType m) { seen.push_back(m); });
  // Eight areas are entered but five signals are expected, in calling order; the remaining areas
  // have no mastery and must stay silent.
  for (int i = 1; i <= 8; ++i) w.gm().f_Activity(i);
  EXPECT_EQ(seen, (std::vector<Enum::e_MasteryType>{Enum::e_MasteryType::MINING, Enum::e_MasteryType::CARPENTRY,
                                                    Enum::e_MasteryType::FISHING, Enum::e_MasteryType::FARMING,
                                                    Enum::e_MasteryType::BREEDING}));
}

TEST(GameManagerPanels, MapDoesNotOpenAsleepAndBackKeyClosesPanelsOutsideTheTutorial) {
  CoreWorld w;
  auto* map = w.ui().m_Map;
  w.player().m_IsSleep = true;
  w.gm().f_OpenTabGame(1);
  EXPECT_FALSE(map->active());
  w.player().m_IsSleep = false;
  w.gm().f_OpenTabGame(1);
  EXPECT_TRUE(map->active());
  ASSERT_EQ(w.gm().m_Previously.size(), 1u);
  // Opening the map again must not add another entry, because a single press of the back key has
  // to leave the list empty below.
  w.gm().f_OpenTabGame(1);
  w.gm().f_OpenTabGame(1);
  EXPECT_EQ(w.gm().m_Previously.size(), 1u);  // registered once

  w.player().m_FirstLogin = true;
  w.engine.input().press("Escape");
  // The key press is handled during a frame, so one has to run before the panel is checked.
  w.engine.frame(1.0f / 60);
  EXPECT_TRUE(map->active());
  w.player().m_FirstLogin = false;
  w.engine.input().press("Escape");
  w.engine.frame(1.0f / 60);
  EXPECT_FALSE(map->active());
  EXPECT_TRUE(w.gm().m_Previously.empty());
}

TEST(GameManagerPanels, TutorialGuardsPanelsButNotThePlanner) {
  CoreWorld w;
  engine::Panel settings("Settings"), planner("Planner");
  settings.set_active(false);
  planner.set_active(false);
  w.ui().m_Tabs[2] = &settings;
  w.ui().m_Tabs[9] = &planner;
  w.player().m_FirstLogin = true;
  w.gm().f_OpenTabGame(2);
  w.gm().f_OpenTabGame(9);
  EXPECT_FALSE(settings.active());
  EXPECT_TRUE(planner.active());
  // The refused panel must not count as opened, so two calls give one report.
  EXPECT_EQ(w.count_reports(e_Goaltype::Opentab), 1);
  // The two panels were declared after w and are destroyed before it, so the back list and the tab
  // slots must let go of their addresses first.
  w.gm().m_Previously.clear();
  w.ui().m_Tabs[2] = w.ui().m_Tabs[9] = nullptr;
}

TEST(GameManagerServices, PopUpCopiesTheTemplateAndGoesAway) {
  CoreWorld w;
  // The first two texts are joined into the label, and the item name also selects the icon. The
  // 1.0f is the time shown, so the copy must be gone from its parent after 1.1 s.
  auto* pop = w.gm().f_PopUp("Copper Ore", " x3", w.ui().m_PopUpTemplate, {}, 1.0f, true, false, false);
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->parent(), w.ui().m_PopUpParent);
  EXPECT_EQ(pop->find_as<engine::Text>("Text")->text, "Copper Ore x3");
  EXPECT_EQ(pop->find_as<engine::Image>("Icon")->sprite, "copper_ore");
  w.engine.run_for(1.1);
  EXPECT_TRUE(w.ui().m_PopUpParent->children().empty());
}

TEST(GameManagerServices, FadeShowsForItsTimeAndLanguageIsStored) {
  CoreWorld w;
  w.gm().f_FadeOutin(0.5f);
  EXPECT_TRUE(w.ui().m_Fade->active());
  EXPECT_EQ(w.ui().m_FadeAnimator->triggers.back(), "out");
  w.engine.run_for(0.6);
  EXPECT_FALSE(w.ui().m_Fade->active());
  // The choice has to reach three places: the stored preferences, the player's data and the string
  // table.
  w.gm().f_SetLanguage(1);
  w.engine.frame(1.0f / 60);
  EXPECT_EQ(w.engine.prefs().get_int("lang"), 1);
  EXPECT_EQ(w.player().m_Language, 1);
  EXPECT_EQ(w.engine.strings().selected(), 1);
}

TEST(GameManagerServices, PauseWritesTheLocalFileOutsideTheTutorialOnly) {
  CoreWorld w("2026-12-22T12:00:00Z");
  w.player().m_FirstLogin = true;
  w.engine.loop().notify_pause(true);
  EXPECT_EQ(w.count_saves("local"), 0);
  w.player().m_FirstLogin = false;
  // The resume between the two calls makes the second one a new pause.
  w.engine.loop().notify_pause(false);
  w.engine.loop().notify_pause(true);
  EXPECT_EQ(w.count_saves("local"), 1);
  // Pausing also notes the moment, as seconds since midnight (43200 at noon) and as a full date,
  // which the time-away calculations use later.
  EXPECT_FLOAT_EQ(w.gm().m_LastTime, 12 * 3600);
  EXPECT_EQ(w.player().m_LastLogin, w.engine.clock().now());
}

}  // namespace

namespace coretest {
namespace {

TEST(MainMenuScreen, LoadingStepsBanAndVersionCheck) {
  // The bar shows how far loading got: the ban check stops it at 0.2, a missing version at 0.4,
  // and both version results reach 0.9. The banned case also carries a newer version, so it shows
  // that the ban is checked first.
  struct Case {
    const char* server_version;
    int banned;
    bool update, bad_connection, banned_panel;
    float bar;
  };
  const Case cases[] = {
      {"1.0.0", 0, false, false, false, 0.9f},  // the installed version
      {"1.2.0", 0, true, false, false, 0.9f},   // a newer one in the store
      {"", 0, false, true, false, 0.4f},        // the server sent no version
      {"1.2.0", 1, false, false, true, 0.2f},   // a banned account goes no further
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server_version);
    CoreWorld w;
    auto& api = *game::API_Manager::m_Instance;
    // The server's answers are put in place before the screen starts, since its steps read them.
    api.m_Version.version = c.server_version;
    api.m_UserData.data.is_banned = c.banned;
    w.ui().f_NewMainMenuScreen();
    EXPECT_EQ(w.ui().m_UpdatePanel->active(), c.update);
    EXPECT_EQ(w.ui().m_BadConnection->active(), c.bad_connection);
    EXPECT_EQ(w.ui().m_BannedPanel->active(), c.banned_panel);
    EXPECT_FLOAT_EQ(w.ui().m_LoadingBar->value, c.bar);
    if (c.update) {
      EXPECT_NE(w.ui().m_UpdateText->text.find("<br>current version: 1.0.0<br>server version: 1.2.0"), std::string::npos);
    }
    if (c.banned_panel) {  // the panel tells the player why the game goes no further
      auto* notice = w.ui().m_BannedPanel->find_as<engine::Text>("Text");
      ASSERT_NE(notice, nullptr);
      EXPECT_EQ(notice->text, w.engine.strings().get("Etc", "Banned"));
      // Two empty texts would compare equal, so the notice is also checked to hold something.
      EXPECT_FALSE(notice->text.empty());
    }
  }
}

}  // namespace
}  // namespace coretest
