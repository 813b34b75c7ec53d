// Campaign milestones: "fb2" is the second milestone of the "fb" campaign.
#pragma once

#include "backend/config.h"

#include <optional>
#include <string>
#include <vector>

namespace backend::api {

struct MilestoneRef {
  const Campaign* campaign = nullptr;
  int number = 0;  // from 1
  const Milestone* milestone = nullptr;
  std::string name() const { return campaign->id + std::to_string(number); }
  bool reached() const { return campaign->counter >= milestone->requirement; }
};

std::vector<MilestoneRef> all_milestones(const GameConfig& config);
std::optional<MilestoneRef> find_milestone(const GameConfig& config, std::string_view name);

}  // namespace backend::api
