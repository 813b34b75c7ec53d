/*
 * Turns a clock reading into one run of the event rotation by arithmetic alone. Both lookups
 * reduce the time to a run number, from which a shared helper derives the key, kind and times. The
 * final place then chains three steps: the last finished run, the account's stored row for its
 * key, and the reward tier of that rank.
 */
#include "backend/api/event_calendar.h"

#include <cstdio>
#include <ctime>

namespace backend::api {
namespace {
EventWindow window(const EventSchedule& s, int64_t number) {
  EventWindow w;
  w.number = number;
  w.key = "event-" + std::to_string(number);
  // The kinds repeat in order: with three of them, run 4 gives 4 % 3 = 1, the second. An empty
  // rotation would divide by zero here, so both callers rule it out first.
  w.kind = &s.rotation[std::size_t(number % int64_t(s.rotation.size()))];
  w.starts_at = s.first_start + number * s.duration_seconds;
  w.finished_at = w.starts_at + s.duration_seconds;
  return w;
}
}  // namespace

std::optional<EventWindow> current_event(const EventSchedule& s, int64_t now) {
  if (now < s.first_start || s.rotation.empty()) return std::nullopt;
  return window(s, (now - s.first_start) / s.duration_seconds);
}

std::optional<EventWindow> last_finished_event(const EventSchedule& s, int64_t now) {
  if (now < s.first_start + s.duration_seconds || s.rotation.empty()) return std::nullopt;
  // The guard above makes the quotient at least 1, so the run number cannot drop below 0. With a
  // first start of 1000 and a duration of 100, now = 1250 gives 2 - 1 = run 1, which ended at
  // 1200.
  return window(s, (now - s.first_start) / s.duration_seconds - 1);
}

std::string format_finished_at(int64_t t, int offset_minutes) {
  const std::time_t local = std::time_t(t + int64_t(offset_minutes) * 60);
  std::tm tm{};
  gmtime_r(&local, &tm);
  const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  const int off = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d %s %c%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, hour12, tm.tm_min, tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM", offset_minutes < 0 ? '-' : '+',
                off / 60, off % 60);
  return buf;
}

const RankReward& rank_reward(const GameConfig& config, int64_t rank) {
  for (const RankReward& r : config.rank_rewards)
    if (r.max_rank == 0 || rank <= r.max_rank) return r;
  return config.rank_rewards.back();
}

std::optional<FinalPlace> final_place(Services& s, int64_t account) {
  auto event = last_finished_event(s.config.events, s.now());
  if (!event) return std::nullopt;
  store::ScoreRow row = s.store.user_score(event->key, account);
  if (row.rank <= 0) return std::nullopt;
  return FinalPlace{*event, row, &rank_reward(s.config, row.rank)};
}

}  // namespace backend::api
