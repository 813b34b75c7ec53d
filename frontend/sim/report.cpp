#include "frontend/sim/report.h"

#include <fstream>
#include <sstream>

namespace frontend::sim {

namespace {

constexpr const char* kTools[] = {"pickaxe", "node", "axe", "rod", "sickle", "pen"};
constexpr const char* kMastery[] = {"mining", "carpentry", "fishing", "farming"};

template <size_t N>
void columns(std::ostream& o, const char* prefix, const char* const (&names)[N]) {
  for (const char* n : names) o << "," << prefix << n;
}

template <size_t N>
void values(std::ostream& o, const std::vector<int>& v, const char* const (&)[N]) {
  for (size_t i = 0; i < N; ++i) o << "," << (i < v.size() ? v[i] : 0);
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

void write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream f(file, std::ios::binary);
  f << text;
  if (!f) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

std::string csv(const std::vector<Row>& rows) {
  std::ostringstream o;
  o << "player,policy,day,session,minutes_played,receh,rupy,ananas,bottles,energy,home_level";
  columns(o, "tool_", kTools);
  columns(o, "mastery_", kMastery);
  o << ",items,quests_claimed,areas,verbs_ok,verbs_refused\n";
  for (const auto& r : rows) {
    o << r.player << "," << r.policy << "," << r.day << "," << r.session << "," << std::fixed;
    o.precision(2);
    o << r.minutes_played << "," << r.receh << "," << r.rupy << "," << r.ananas << "," << r.bottles << ","
      << r.energy << "," << r.home_level;
    values(o, r.tools, kTools);
    values(o, r.mastery, kMastery);
    o << "," << r.items << "," << r.quests_claimed << "," << joined(r.areas_used) << "," << r.verbs_ok << ","
      << r.verbs_refused << "\n";
  }
  return o.str();
}

std::vector<std::filesystem::path> write_report(const Run& run, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::vector<std::filesystem::path> files;
  files.push_back(folder / "sessions.csv");
  write(files.back(), csv(run.rows));
  return files;
}

}  // namespace frontend::sim
