/*
 * Flattens the campaigns' milestones into one list, numbered from 1 within each campaign, and
 * searches it by name.
 */
#include "backend/api/milestones.h"

namespace backend::api {

// The references point into `config`, which must outlive them with its campaign lists unchanged.
std::vector<MilestoneRef> all_milestones(const GameConfig& config) {
  std::vector<MilestoneRef> out;
  for (const Campaign& c : config.campaigns)
    for (std::size_t i = 0; i < c.milestones.size(); ++i) out.push_back({&c, int(i + 1), &c.milestones[i]});
  return out;
}

std::optional<MilestoneRef> find_milestone(const GameConfig& config, std::string_view name) {
  for (const MilestoneRef& m : all_milestones(config))
    if (m.name() == name) return m;
  return std::nullopt;
}

}  // namespace backend::api
