#pragma once
// The report of a run: the per-session CSV, plots drawn as SVG, the milestones and one
// self-contained HTML page with all of them.
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/sim/sim.h"

namespace frontend::sim {

// A milestone and, for each player who reached it, the first session it showed in.
struct Milestone {
  std::string name;
  int players = 0;
  struct Reached {
    int player = 0, day = 0;
    double minutes_played = 0;
  };
  std::vector<Reached> reached;
};

std::vector<Milestone> milestones(const std::vector<Row>& rows);
// The milestones as CSV: how many players reached each, the median day and minutes of play.
std::string milestone_table(const std::vector<Milestone>& milestones);

// The CSV's header line and one line per row, fractions with `decimals` digits.
std::string csv(const std::vector<Row>& rows, int decimals = 2);
// The rows of such a CSV; throws std::runtime_error on a line that does not read.
std::vector<Row> read_csv(const std::string& text);

// Writes the report's files into `folder` (created when missing); the files written.
std::vector<std::filesystem::path> write_report(const Run& run, const std::filesystem::path& folder);

}  // namespace frontend::sim
