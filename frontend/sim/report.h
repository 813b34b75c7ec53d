#pragma once
// The report of a run: the per-session CSV, plots drawn as SVG, the milestones and one
// self-contained HTML page with all of them.
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/sim/sim.h"

namespace frontend::sim {

// The CSV's header line and one line per row.
std::string csv(const std::vector<Row>& rows);

// Writes the report's files into `folder` (created when missing); the files written.
std::vector<std::filesystem::path> write_report(const Run& run, const std::filesystem::path& folder);

}  // namespace frontend::sim
