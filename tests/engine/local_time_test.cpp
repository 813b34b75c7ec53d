// The clock's local time zone: the system's for the production clock, UTC for a manual one,
// and whatever was set on either.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/device/clock.h"

namespace {

using namespace engine;
using std::chrono::seconds;

TEST(LocalTime, TheProductionClockFollowsTheSystemZoneAndASetOffsetWins) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "UTC-2", 1);  // two hours east of UTC
  tzset();
  ServerCorrectedClock system;
  EXPECT_EQ(system.utc_offset(system.now()), seconds(7200));
  ManualClock manual(*parse_iso8601("2026-12-22T23:30:00Z"));
  EXPECT_EQ(manual.utc_offset(manual.now()), seconds(0));
  EXPECT_EQ(manual.local_now().day, 22);
  manual.set_utc_offset(seconds(3600));
  EXPECT_EQ(manual.local_now().day, 23);
  EXPECT_EQ(manual.local_now().hour, 0);
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

// A start moment as a player types it: on the local time unless it names its offset; the
// clock that starts there keeps the system's zone.
TEST(LocalTime, AStartMomentIsReadOnTheLocalTimeUnlessItNamesItsOffset) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "UTC-2", 1);  // two hours east of UTC
  tzset();
  const struct {
    const char* text;
    const char* utc;
  } cases[] = {
      {"2026-12-24T08:00:00", "2026-12-24T06:00:00.000Z"},
      {"2026-12-24 08:00:00.250", "2026-12-24T06:00:00.250Z"},
      {"2026-12-24", "2026-12-23T22:00:00.000Z"},
      {"2026-12-24T08:00:00Z", "2026-12-24T08:00:00.000Z"},
      {"2026-12-24T08:00:00+05:30", "2026-12-24T02:30:00.000Z"},
      {"2026-12-24T08:00:00-0100", "2026-12-24T09:00:00.000Z"},
  };
  for (const auto& c : cases) {
    auto t = parse_local_iso8601(c.text);
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(format_iso8601(*t), c.utc) << c.text;
  }
  for (const char* bad : {"2026-12-24T08:00:00+5", "2026-12-24T08:00:00+05:3x", "tomorrow"})
    EXPECT_FALSE(parse_local_iso8601(bad)) << bad;
  ManualClock player(*parse_local_iso8601("2026-12-24T23:30:00"), true);
  EXPECT_EQ(player.local_now().hour, 23);
  EXPECT_EQ(player.local_now().day, 24);
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace
