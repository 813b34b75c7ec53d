// The plots' axes: round ticks that cover the data, and a chart that shows them.
#include <gtest/gtest.h>

#include "frontend/sim/plot.h"

namespace {

TEST(PlotAxis, TicksAreRoundStepsCoveringTheRange) {
  struct Case {
    double lo, hi;
    std::vector<double> ticks;
  };
  const Case cases[] = {
      {0, 13.8, {0, 5, 10, 15}},                     // home levels
      {0.2, 14, {0, 5, 10, 15}},                     // days of play
      {0, 10, {0, 2.5, 5, 7.5, 10}},
      {0, 616000, {0, 200000, 400000, 600000, 800000}},  // a grinder's Receh
      {0, 3, {0, 1, 2, 3}},
      {0, 0.7, {0, 0.2, 0.4, 0.6, 0.8}},
      {-3, 5, {-4, -2, 0, 2, 4, 6}},
      {7, 7, {7, 7.25, 7.5, 7.75, 8}},               // a flat series still gets an axis
  };
  for (const Case& c : cases) {
    const std::vector<double> got = frontend::sim::axis_ticks(c.lo, c.hi);
    ASSERT_EQ(got.size(), c.ticks.size()) << c.lo << ".." << c.hi;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.ticks[i], 1e-9) << c.lo << ".." << c.hi << " #" << i;
  }
}

TEST(PlotAxis, TheChartLabelsItsRoundTicks) {
  const std::string svg = frontend::sim::line_chart("Home", "day", "level", {{"home", {{0.2, 1}, {14, 13.8}}}});
  for (const char* label : {">0<", ">5<", ">10<", ">15<"}) EXPECT_NE(svg.find(label), std::string::npos) << label;
  EXPECT_EQ(svg.find(">13.8<"), std::string::npos);
  EXPECT_EQ(svg.find(">3.4<"), std::string::npos);
  const std::string flat = frontend::sim::line_chart("Rupy", "day", "Rupy", {{"rupy", {{7, 1}, {7, 2}}}});
  EXPECT_NE(flat.find(">7.25<"), std::string::npos);  // one day: quarter steps keep both decimals
}

}  // namespace
