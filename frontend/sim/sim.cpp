#include "frontend/sim/sim.h"

#include <chrono>
#include <random>
#include <stdexcept>

#include "frontend/sim/policy.h"
#include "frontend/sim/sim_player.h"

namespace frontend::sim {

namespace {

constexpr double kDay = 24 * 3600.0;

// Plays one player's days; its rows are appended to `rows`.
void play_player(int index, const Options& o, const Policy& policy, Run& run) {
  SimPlayer p(index, o);
  if (!p.ok()) throw std::runtime_error("player " + std::to_string(index) + ": " + p.error());
  const double slot = kDay / policy.sessions_per_day;
  for (int day = 1; day <= o.days; ++day)
    for (int s = 1; s <= policy.sessions_per_day; ++s) {
      p.begin_session();
      play_session(p, policy, day == 1 && s == 1);
      const double length = p.in_session();
      p.end_session();
      Row r = p.row();
      r.day = day;
      r.session = s;
      run.rows.push_back(std::move(r));
      if (length < slot) p.away_for(slot - length);
    }
  p.take_traffic(run);
}

}  // namespace

const std::vector<std::string>& policy_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& p : policies()) n.push_back(p.name);
    return n;
  }();
  return names;
}

// Six letters and digits, new for every run, so that a second run on the same server finds
// its players' names free.
std::string fresh_tag() {
  std::random_device rd;
  std::string tag;
  for (int i = 0; i < 6; ++i) tag += "abcdefghijklmnopqrstuvwxyz0123456789"[rd() % 36];
  return tag;
}

Run run(const Options& options) {
  Options o = options;
  if (o.name_tag.empty()) o.name_tag = fresh_tag();
  const Policy* policy = find_policy(o.policy);
  if (!policy) throw std::invalid_argument("unknown policy '" + o.policy + "'");
  const auto t0 = std::chrono::steady_clock::now();
  Run r;
  for (int i = 0; i < o.players; ++i) play_player(i, o, *policy, r);
  r.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return r;
}

}  // namespace frontend::sim
