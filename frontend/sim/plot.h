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

std::string line_chart(const std::string& title, const std::string& x_label, const std::string& y_label,
                       const std::vector<Series>& series);

}  // namespace frontend::sim
