#pragma once
// Line charts drawn as SVG text: a title, axes with a few ticks, one polyline per series.
#include <string>
#include <utility>
#include <vector>

namespace frontend::sim {

struct Series {
  std::string name;
  std::vector<std::pair<double, double>> points;  // x, y
  bool faint = false;                             // drawn thin and pale, without a legend entry
};

// Round ticks covering [lo, hi]: a step of 1, 2, 2.5 or 5 times a power of ten, about four of them,
// the first at or below lo and the last at or above hi.
std::vector<double> axis_ticks(double lo, double hi);

std::string line_chart(const std::string& title, const std::string& x_label, const std::string& y_label,
                       const std::vector<Series>& series);

}  // namespace frontend::sim
