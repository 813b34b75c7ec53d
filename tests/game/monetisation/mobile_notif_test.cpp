#include <gtest/gtest.h>

#include "engine/device/atomic_file.h"
#include "game/monetisation/mobile_notif.h"
#include "tests/game/core/core_world.h"

using namespace game;

namespace {

TEST(MobileNotif, ReminderDelaysFromTheLocalClock) {
  struct Case {
    int hour, minute, morning, noon, evening;
  } cases[] = {
      {10, 30, 1350, 90, 450},   // 09:00 tomorrow, 12:00 and 18:00 today
      {18, 0, 900, 1080, 1440},  // 18:00 exactly: the evening reminder is tomorrow's
      {7, 15, 1545, 285, 645},   // before 09:00: still tomorrow morning
      {23, 59, 541, 721, 1081},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MobileNotif::f_MorningDelay(c.hour, c.minute), c.morning) << c.hour << ":" << c.minute;
    EXPECT_EQ(MobileNotif::f_DayDelay(c.hour, c.minute, 12), c.noon) << c.hour << ":" << c.minute;
    EXPECT_EQ(MobileNotif::f_DayDelay(c.hour, c.minute, 18), c.evening) << c.hour << ":" << c.minute;
  }
}

// Leaving the game schedules the energy-full notice at the moment the energy would be full,
// by the energy left and the home level's regeneration; at full energy nothing is scheduled.
TEST(MobileNotif, EnergyFullNoticeWhenLeaving) {
  struct Case {
    float energy;
    int home_level;
    const char* fire_at;  // empty: no notice
  } cases[] = {
      {40, 0, "2026-12-22T10:17:59.136Z"},   // 60 / 0.0556 = 1079.136 s
      {90, 14, "2026-12-22T10:00:23.998Z"},  // 10 / 0.4167
      {99, 5, "2026-12-22T10:00:08.764Z"},   // 1 / 0.1141
      {100, 3, ""},
  };
  for (const auto& c : cases) {
    coretest::CoreWorld w;
    w.engine.clock().set_utc_offset(std::chrono::seconds(0));
    w.set_time("2026-12-22T10:00:00Z");
    w.player().m_CurrEnergy = c.energy;
    w.player().m_Homelevel = c.home_level;
    w.engine.loop().notify_pause(true);
    const auto& list = MobileNotif::m_Instance->f_Scheduler().scheduled();
    if (!*c.fire_at) {
      EXPECT_TRUE(list.empty()) << c.energy;
      continue;
    }
    ASSERT_EQ(list.size(), 1u) << c.energy;
    EXPECT_EQ(list[0].channel, MobileNotif::kEnergyChannel);
    EXPECT_EQ(engine::format_iso8601(list[0].fire_at), c.fire_at) << c.energy << " " << c.home_level;
    EXPECT_EQ(list[0].title, "Your energy is full");
  }
}

TEST(MobileNotif, RemindersOncePerRunCancelledAndScheduledAgainOnReturn) {
  const auto data = std::filesystem::path(testing::TempDir()) / "pantry-mobile-notif";
  std::filesystem::remove_all(data);
  coretest::CoreWorld w("2026-12-22T10:00:00Z", 7, {}, data);
  w.engine.clock().set_utc_offset(std::chrono::seconds(0));
  w.set_time("2026-12-22T10:30:45Z");
  auto& n = *MobileNotif::m_Instance;
  n.f_HomeStarted();
  n.f_HomeStarted();  // a second home start in the run schedules nothing more
  const auto& list = n.f_Scheduler().scheduled();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(engine::format_iso8601(list[0].fire_at), "2026-12-23T09:00:45.000Z");
  EXPECT_EQ(engine::format_iso8601(list[1].fire_at), "2026-12-22T12:00:45.000Z");  // the seconds carry over
  EXPECT_EQ(engine::format_iso8601(list[2].fire_at), "2026-12-22T18:00:45.000Z");
  w.player().m_CurrEnergy = 50;
  w.engine.loop().notify_pause(true);
  EXPECT_EQ(list.size(), 4u);
  // The file in the data folder holds what is scheduled.
  EXPECT_EQ(n.f_Scheduler().file(), data / "notifications.json");
  auto file = engine::read_file(n.f_Scheduler().file());
  ASSERT_TRUE(file);
  EXPECT_NE(file->find("channel_id2"), std::string::npos);
  w.engine.loop().notify_pause(false);
  EXPECT_EQ(list.size(), 3u);  // the energy notice goes, the reminders are back
  for (const auto& e : list) EXPECT_EQ(e.channel, MobileNotif::kChannel);
}

}  // namespace

namespace {

// While the game still runs in the background, a notification that comes due is shown once
// through the sink and is no longer scheduled; one not yet due waits.
TEST(MobileNotif, ANotificationDueWhileTheGameRunsIsShownOnce) {
  coretest::CoreWorld w;
  w.engine.clock().set_utc_offset(std::chrono::seconds(0));
  w.set_time("2026-12-22T10:00:00Z");
  w.player().m_CurrEnergy = 99;
  w.player().m_Homelevel = 5;  // full again 8.8 s later
  w.engine.loop().notify_pause(true);
  MobileNotif& n = *MobileNotif::m_Instance;
  n.f_DailyNotif12();  // 12:00
  w.engine.frame(verbs::kFrame);
  EXPECT_TRUE(n.f_Sink().shown().empty());
  w.set_time("2026-12-22T10:00:09Z");
  w.engine.frame(verbs::kFrame);
  w.engine.frame(verbs::kFrame);
  ASSERT_EQ(n.f_Sink().shown().size(), 1u);
  EXPECT_EQ(n.f_Sink().shown()[0].title, "Your energy is full");
  ASSERT_EQ(n.f_Scheduler().scheduled().size(), 1u);
  EXPECT_EQ(engine::format_iso8601(n.f_Scheduler().scheduled()[0].fire_at), "2026-12-22T12:00:00.000Z");
}

}  // namespace

namespace {

// The device lists the channels by name in its settings: the names follow the language chosen
// when a notice goes out.
TEST(MobileNotif, ChannelNamesFollowTheChosenLanguage) {
  coretest::CoreWorld w;
  auto& strings = w.engine.strings();
  for (int locale = 0; locale < static_cast<int>(strings.locales().size()); ++locale) {
    strings.select(locale);
    w.player().m_CurrEnergy = 50;
    w.engine.loop().notify_pause(true);
    const auto& channels = MobileNotif::m_Instance->f_Scheduler().channels();
    ASSERT_EQ(channels.size(), 2u);
    for (const auto& c : channels) {
      const std::string key = c.id == MobileNotif::kEnergyChannel ? "ChannelEnergy" : "ChannelDefault";
      EXPECT_EQ(c.name, strings.get("Notifications", key)) << strings.selected_code();
      EXPECT_EQ(c.description, strings.get("Notifications", key + "Info")) << strings.selected_code();
    }
    w.engine.loop().notify_pause(false);
  }
}

}  // namespace
