// The global events: a rotation of event kinds, one after the other, each running for the
// configured duration from the first start; and the final places of a finished event.
#pragma once

#include "backend/api/services.h"

#include <optional>
#include <string>

namespace backend::api {

struct EventWindow {
  int64_t number = 0;  // 0 for the first event
  std::string key;     // storage key of this run of the event
  const EventKind* kind = nullptr;
  int64_t starts_at = 0, finished_at = 0;
};

std::optional<EventWindow> current_event(const EventSchedule& schedule, int64_t now);
std::optional<EventWindow> last_finished_event(const EventSchedule& schedule, int64_t now);

// "yyyy-MM-dd hh:mm:ss tt zzz" in the zone `offset_minutes` east of UTC.
std::string format_finished_at(int64_t t, int offset_minutes);

const RankReward& rank_reward(const GameConfig& config, int64_t rank);

// The caller's final place in the last finished event, when they scored in it.
struct FinalPlace {
  EventWindow event;
  store::ScoreRow row;
  const RankReward* reward = nullptr;
};
std::optional<FinalPlace> final_place(Services& s, int64_t account);

}  // namespace backend::api
