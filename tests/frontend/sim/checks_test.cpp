// The balance checks over rows made to break each target once, and a run that meets them.
#include <gtest/gtest.h>

#include "frontend/sim/checks.h"

namespace {

using frontend::sim::Row;

// Sets only the activities and the daily currency limits; the other targets keep their defaults,
// and the rows below are made to fit those too.
frontend::sim::Targets targets() {
  frontend::sim::Targets t;
  t.activities = {"Mining", "Fishing"};
  t.most_per_day = {{"receh", 1000}, {"rupy", 3}};
  return t;
}

// Two days of two sessions in which a player meets every target.
std::vector<Row> good_player() {
  std::vector<Row> rows;
  for (int day = 1; day <= 2; ++day)
    for (int s = 1; s <= 2; ++s) {
      Row r;
      r.day = day;
      r.session = s;
      // The number of rows so far, 0 to 3, drives the steady progress: minutes 4, 14, 24, 34,
      // receh 100, 600, 1100, 1600 and home level 1 to 4.
      const int n = static_cast<int>(rows.size());
      r.minutes_played = 4 + 10.0 * n;
      r.receh = 100 + 500 * n;
      r.rupy = 15;
      r.home_level = 1 + n;
      r.mastery = {2 + n, 1};
      r.tools = {0};
      // Alternates between the two activities, so both are used within the run.
      r.areas_used = {n % 2 ? "Fishing" : "Mining"};
      rows.push_back(r);
    }
  return rows;
}

TEST(SimChecks, AGoodRunPassesAndEachBrokenTargetFailsWithWhere) {
  EXPECT_TRUE(frontend::sim::check(good_player(), targets()).empty());
  struct Case {
    const char* check;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*breaks)(std::vector<Row>&);
    const char* where;
  };
  // Each change must trip one check and leave the others content. The dead end, for example,
  // copies the second row over the fourth and restores its day and session, so the last session
  // ends with 600 receh and home level 2, no further than the player was a day before.
  const Case cases[] = {
      {"first mastery level", [](std::vector<Row>& r) { r[0].minutes_played = 6; }, "day 1 session 1"},
      {"first mastery level", [](std::vector<Row>& r) { r[0].first_mastery_minutes = 5.5; }, "after 5.5 minutes"},
      {"first mastery level", [](std::vector<Row>& r) { for (auto& x : r) x.mastery = {1, 1}; }, "never"},
      {"first house upgrade", [](std::vector<Row>& r) { r[0].home_level = 0; }, "day 1 session 1"},
      {"every activity used", [](std::vector<Row>& r) { for (auto& x : r) x.areas_used = {"Mining"}; }, "Fishing"},
      {"currency growth", [](std::vector<Row>& r) { r.back().rupy = 30; }, "rupy"},
      {"currency growth", [](std::vector<Row>& r) { r.back().receh = 5000; }, "receh"},
      {"no dead end", [](std::vector<Row>& r) { r[3] = r[1], r[3].day = 2, r[3].session = 2; }, "day 2 session 2"},
  };
  for (const auto& c : cases) {
    // Starts from fresh rows each time, so that one case's damage does not reach the next.
    auto rows = good_player();
    c.breaks(rows);
    const auto failures = frontend::sim::check(rows, targets());
    // Stops the test unless there is exactly one failure, which also guards the indexing below.
    ASSERT_EQ(failures.size(), 1u) << c.check << " " << c.where;
    EXPECT_EQ(failures[0].check, c.check);
    EXPECT_NE(failures[0].where.find(c.where), std::string::npos) << failures[0].where;
  }
}

TEST(SimChecks, TheShippedTargetsRead) {
  // Asserts only that the values are present, so retuning the shipped numbers does not break this
  // test.
  const auto t = frontend::sim::read_targets(PANTRY_CONTENT_DIR);
  EXPECT_GT(t.first_mastery_minutes, 0);
  EXPECT_FALSE(t.activities.empty());
  EXPECT_FALSE(t.most_per_day.empty());
}

}  // namespace
