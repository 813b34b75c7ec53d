/*
 * Plays simulated players through their days and gathers a row per session. run plays its share of
 * the players one after another; run_in_processes forks children that each call run on a different
 * share, waits for them and merges what they left. Parent and children share no memory, so results
 * and error texts travel in part files and success in the exit status.
 */
#include "frontend/sim/sim.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "frontend/sim/policy.h"
#include "frontend/sim/report.h"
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
      // Two sessions a day give slots of 43200 seconds, so a session of 600 is followed by 42600
      // away. One that outlasts its slot has no gap after it.
      if (length < slot) p.away_for(slot - length);
    }
  p.take_traffic(run);
}

std::filesystem::path part(const Options& o, int k, const char* ext) {
  return o.out / "players" / ("part-" + std::to_string(k) + ext);
}

std::string read_text(const std::filesystem::path& file) {
  std::ifstream f(file, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_text(const std::filesystem::path& file, const std::string& text) {
  std::ofstream f(file, std::ios::binary);
  f << text;
  if (!f) throw std::runtime_error("cannot write " + file.string());
}

// One process's share of the players: its rows and traffic go to its part files, a failure's
// text to part-K.error. The exit status of the process.
int play_share(Options o, int k, int jobs, const Prepare& prepare) {
  try {
    // Shares interleave: with 3 jobs, process 1 plays players 1, 4, 7 and so on.
    o.first_player = k;
    o.player_step = jobs;
    // Held until the share is played and written, as run may rely on what prepare set up.
    const auto keep = prepare ? prepare(o) : nullptr;
    const Run r = run(o);
    write_text(part(o, k, ".csv"), csv(r.rows, 17));
    std::ostringstream t;
    t.precision(17);
    // The count comes first and the waits follow, the order take_share reads them in.
    t << r.requests << "\n";
    for (double w : r.answer_waits) t << w << "\n";
    write_text(part(o, k, ".traffic"), t.str());
    return 0;
  } catch (const std::exception& e) {
    std::ofstream(part(o, k, ".error")) << e.what();
    return 1;
  }
}

// The rows and traffic a share left behind, added to `r`.
void take_share(const Options& o, int k, Run& r) {
  for (auto& row : read_csv(read_text(part(o, k, ".csv")))) r.rows.push_back(std::move(row));
  std::istringstream t(read_text(part(o, k, ".traffic")));
  long long requests = 0;
  t >> requests;
  r.requests += requests;
  for (double w; t >> w;) r.answer_waits.push_back(w);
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
  // A step of 0 would repeat the same player forever, hence the minimum of 1.
  for (int i = o.first_player; i < o.players; i += std::max(1, o.player_step)) play_player(i, o, *policy, r);
  r.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return r;
}

Run run_in_processes(const Options& options, int jobs, const Prepare& prepare) {
  Options o = options;
  if (o.name_tag.empty()) o.name_tag = fresh_tag();  // one tag for every process of the run
  // Checked before forking, so a bad name throws here instead of failing in the children.
  if (!find_policy(o.policy)) throw std::invalid_argument("unknown policy '" + o.policy + "'");
  // 8 jobs for 3 players become 3; with no players one process still runs.
  jobs = std::clamp(jobs, 1, std::max(1, o.players));
  std::filesystem::create_directories(o.out / "players");
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<pid_t> children;
  bool failed = false;
  for (int k = 0; k < jobs && !failed; ++k) {
    // Output still buffered would be copied into the child and could be written twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    // _exit skips the exit handlers and static destructors inherited from the parent.
    if (pid == 0) _exit(play_share(o, k, jobs, prepare));
    if (pid < 0) failed = true;
    else children.push_back(pid);
  }
  std::string why;
  // Waits for the started children even after a failure. The index is also the share number, as
  // forking stops at the first failed fork.
  for (size_t k = 0; k < children.size(); ++k) {
    int status = 0;
    if (waitpid(children[k], &status, 0) == children[k] && WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;
    failed = true;
    if (WIFSIGNALED(status)) why += "; process " + std::to_string(k) + " ended by signal " + std::to_string(WTERMSIG(status));
  }
  if (failed) {
    for (int k = 0; k < jobs; ++k)
      if (std::filesystem::exists(part(o, k, ".error"))) why += "; " + read_text(part(o, k, ".error"));
    throw std::runtime_error("a process of the run failed" + why);
  }
  Run r;
  for (int k = 0; k < jobs; ++k) take_share(o, k, r);
  // Two jobs deliver players 0, 2, 1, 3. The sort compares players alone, so it must be stable to
  // keep their sessions in play order, which milestones relies on.
  std::stable_sort(r.rows.begin(), r.rows.end(), [](const Row& a, const Row& b) { return a.player < b.player; });
  r.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return r;
}

}  // namespace frontend::sim
