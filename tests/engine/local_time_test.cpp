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

}  // namespace
