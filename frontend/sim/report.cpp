/*
 * Turns a run's rows into tables, SVG charts and an HTML page. write_report drives it: chart
 * series are built by passing a function that picks the value from a row, while milestones finds
 * each player's first row to pass a test and milestone_table summarises the hits. csv and read_csv
 * are two halves of one format, so a column changed in one must change in the other. A player's
 * rows must be in play order.
 */
#include "frontend/sim/report.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>

#include "frontend/sim/plot.h"

namespace frontend::sim {

namespace {

// The order here is the order of the CSV columns and of the values in a row, and the lengths count
// towards kColumns. Adding a name makes read_csv refuse files written before.
constexpr const char* kTools[] = {"pickaxe", "node", "axe", "rod", "sickle", "pen"};
constexpr const char* kMastery[] = {"mining", "carpentry", "fishing", "farming"};

template <size_t N>
void columns(std::ostream& o, const char* prefix, const char* const (&names)[N]) {
  for (const char* n : names) o << "," << prefix << n;
}

template <size_t N>
void values(std::ostream& o, const std::vector<int>& v, const char* const (&)[N]) {
  // A short vector is padded with 0 and a long one is cut, so a row keeps the column count that
  // read_csv checks.
  for (size_t i = 0; i < N; ++i) o << "," << (i < v.size() ? v[i] : 0);
}

// Spaces are used because a comma would split the cell; words() undoes it.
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

// Where a row sits on the day axis: its day, plus the part of the day its session ends.
double day_position(const Row& r, int sessions_per_day) {
  // With two sessions a day, day 1 gives 0.5 and 1, and day 2 gives 1.5 and 2.
  return r.day - 1 + static_cast<double>(r.session) / sessions_per_day;
}

// Inferred from the highest session number in the rows. Starting at 1 keeps the divisor in
// day_position above zero.
int sessions_per_day(const std::vector<Row>& rows) {
  int n = 1;
  for (const auto& r : rows) n = std::max(n, r.session);
  return n;
}

using Value = std::function<double(const Row&)>;

// The mean over players of `value` at every session of the run.
Series mean_series(const std::vector<Row>& rows, const std::string& name, const Value& value) {
  const int spd = sessions_per_day(rows);
  std::map<double, std::pair<double, int>> sums;
  for (const auto& r : rows) {
    // A floating-point key works here because the same day and session go through the same
    // arithmetic. A new entry starts with sum 0 and count 0.
    auto& [sum, n] = sums[day_position(r, spd)];
    sum += value(r);
    ++n;
  }
  Series s{name, {}};
  // Divides by the rows found at that position, so a player without a row there does not lower the
  // mean.
  for (const auto& [x, sn] : sums) s.points.emplace_back(x, sn.first / sn.second);
  return s;
}

// One faint line per player, with the lowest, median and highest of them.
std::vector<Series> spread_series(const std::vector<Row>& rows, const Value& value) {
  const int spd = sessions_per_day(rows);
  std::map<int, Series> players;
  std::map<double, std::vector<double>> at;
  for (const auto& r : rows) {
    auto& p = players[r.player];
    p.faint = true;
    p.points.emplace_back(day_position(r, spd), value(r));
    at[day_position(r, spd)].push_back(value(r));
  }
  std::vector<Series> out;
  for (auto& [i, s] : players) out.push_back(std::move(s));
  Series lo{"lowest", {}}, mid{"median", {}}, hi{"highest", {}};
  for (auto& [x, v] : at) {
    // For an even count the upper middle value is the median: of 10, 20, 30, 40 it is 30. v has at
    // least one value, since an entry is made by pushing one.
    std::sort(v.begin(), v.end());
    lo.points.emplace_back(x, v.front());
    mid.points.emplace_back(x, v[v.size() / 2]);
    hi.points.emplace_back(x, v.back());
  }
  out.push_back(lo);
  out.push_back(mid);
  out.push_back(hi);
  return out;
}

int at(const std::vector<int>& v, size_t i) { return i < v.size() ? v[i] : 0; }
// max_element returns the end for an empty vector, which must not be dereferenced.
int highest(const std::vector<int>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

struct Plot {
  const char* file;
  std::string svg;
};

std::vector<Plot> plots(const std::vector<Row>& rows) {
  const std::string days = "day of play";
  std::vector<Series> tokens = {mean_series(rows, "Rupy", [](const Row& r) { return double(r.rupy); }),
                                mean_series(rows, "Ananas", [](const Row& r) { return double(r.ananas); }),
                                mean_series(rows, "energy bottles", [](const Row& r) { return double(r.bottles); })};
  std::vector<Series> progress;
  // The lambda copies i, and at() makes a row with too few masteries count as 0.
  for (size_t i = 0; i < std::size(kMastery); ++i)
    progress.push_back(mean_series(rows, std::string("mastery ") + kMastery[i],
                                   [i](const Row& r) { return double(at(r.mastery, i)); }));
  progress.push_back(mean_series(rows, "home level", [](const Row& r) { return double(r.home_level); }));
  return {
      {"receh.svg", line_chart("Receh over days (mean of the players)", days, "Receh",
                               {mean_series(rows, "Receh", [](const Row& r) { return double(r.receh); })})},
      {"tokens.svg", line_chart("Rupy, Ananas and energy bottles over days (mean)", days, "held", tokens)},
      {"progress.svg", line_chart("Mastery and home level over days (mean)", days, "level", progress)},
      {"spread.svg", line_chart("Receh of every player", days, "Receh",
                                spread_series(rows, [](const Row& r) { return double(r.receh); }))},
      {"spread-home.svg", line_chart("Home level of every player", days, "home level",
                                     spread_series(rows, [](const Row& r) { return double(r.home_level); }))},
  };
}

}  // namespace

// Walks the rows once per test and keeps the order of the tests, including milestones nobody
// reached. Rows of different players may be interleaved.
std::vector<Milestone> milestones(const std::vector<Row>& rows) {
  using Test = std::function<bool(const Row&)>;
  // The first mastery level is reached at 2, whereas tools and home count from 1. That entry's
  // name is compared again below to choose its time, so both must change together.
  const std::vector<std::pair<std::string, Test>> tests = {
      {"first mastery level", [](const Row& r) { return highest(r.mastery) >= 2; }},
      {"mastery level 5", [](const Row& r) { return highest(r.mastery) >= 5; }},
      {"mastery level 10", [](const Row& r) { return highest(r.mastery) >= 10; }},
      {"first house upgrade", [](const Row& r) { return r.home_level >= 1; }},
      {"home level 2", [](const Row& r) { return r.home_level >= 2; }},
      {"home level 5", [](const Row& r) { return r.home_level >= 5; }},
      {"home level 14", [](const Row& r) { return r.home_level >= 14; }},
      {"first tool step", [](const Row& r) { return highest(r.tools) >= 1; }},
      {"first quest reward", [](const Row& r) { return r.quests_claimed >= 1; }},
      {"tutorial played through", [](const Row& r) { return r.tutorial == "played"; }},
  };
  std::map<int, bool> players;
  for (const auto& r : rows) players[r.player] = true;
  std::vector<Milestone> out;
  for (const auto& [name, test] : tests) {
    Milestone m{name, static_cast<int>(players.size()), {}};
    std::map<int, bool> done;
    for (const auto& r : rows)
      if (!done[r.player] && test(r)) {
        done[r.player] = true;
        // A negative first_mastery_minutes means no time is known, and the row's total is used.
        // With minutes_played 30 and first_mastery_minutes 12.5, this milestone records 12.5.
        const bool timed = name == "first mastery level" && r.first_mastery_minutes >= 0;
        m.reached.push_back({r.player, r.day, timed ? r.first_mastery_minutes : r.minutes_played});
      }
    out.push_back(std::move(m));
  }
  return out;
}

std::string milestone_table(const std::vector<Milestone>& ms) {
  std::ostringstream o;
  o << "milestone,players_reached,players,median_day,median_minutes_played,first_day,last_day\n";
  for (const auto& m : ms) {
    o << m.name << "," << m.reached.size() << "," << m.players;
    if (m.reached.empty()) {
      // Four empty fields keep the line at seven columns, and skipping the rest keeps the code
      // below from indexing empty vectors.
      o << ",,,,\n";
      continue;
    }
    std::vector<double> days, minutes;
    for (const auto& r : m.reached) {
      days.push_back(r.day);
      minutes.push_back(r.minutes_played);
    }
    // Days and minutes are sorted apart, so the two medians can come from different players. Days
    // 4, 1, 3, 1 give median 3, first 1 and last 4.
    std::sort(days.begin(), days.end());
    std::sort(minutes.begin(), minutes.end());
    char b[96];
    std::snprintf(b, sizeof b, ",%.0f,%.1f,%.0f,%.0f\n", days[days.size() / 2], minutes[minutes.size() / 2],
                  days.front(), days.back());
    o << b;
  }
  return o.str();
}

std::string csv(const std::vector<Row>& rows, int decimals) {
  std::ostringstream o;
  o << "player,policy,day,session,minutes_played,receh,rupy,ananas,bottles,energy,home_level";
  columns(o, "tool_", kTools);
  columns(o, "mastery_", kMastery);
  o << ",first_mastery_minutes,items,quests_claimed,areas,verbs_ok,verbs_refused,tutorial\n";
  for (const auto& r : rows) {
    o << r.player << "," << r.policy << "," << r.day << "," << r.session << "," << std::fixed;
    o.precision(decimals);
    o << r.minutes_played << "," << r.receh << "," << r.rupy << "," << r.ananas << "," << r.bottles << ","
      << r.energy << "," << r.home_level;
    values(o, r.tools, kTools);
    values(o, r.mastery, kMastery);
    o << ",";
    // No known time leaves the cell empty, and row_of turns it back into -1.
    if (r.first_mastery_minutes >= 0) o << r.first_mastery_minutes;
    o << "," << r.items << "," << r.quests_claimed << "," << joined(r.areas_used) << "," << r.verbs_ok << ","
      << r.verbs_refused << "," << r.tutorial << "\n";
  }
  return o.str();
}

namespace {

std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string c; std::getline(in, c, ',');) out.push_back(c);
  // getline yields nothing after a final comma, so the last empty cell is added here: "a,b," gives
  // three cells. Without it a row whose last field is empty would fail the column count.
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// 11 columns before the tools, 6 tools, 4 masteries and 7 after them make 28. The two literals
// must follow the header in csv().
constexpr size_t kColumns = 11 + std::size(kTools) + std::size(kMastery) + 7;

Row row_of(const std::vector<std::string>& c) {
  size_t i = 0;
  // Takes the next cell on each call, so the order of the statements below is the column order.
  auto next = [&c, &i]() -> const std::string& { return c.at(i++); };
  auto integer = [&next] { return std::stoll(next()); };
  auto real = [&next] { return std::stod(next()); };
  Row r;
  r.player = static_cast<int>(integer());
  r.policy = next();
  r.day = static_cast<int>(integer());
  r.session = static_cast<int>(integer());
  r.minutes_played = real();
  r.receh = integer();
  r.rupy = integer();
  r.ananas = integer();
  r.bottles = integer();
  r.energy = real();
  r.home_level = static_cast<int>(integer());
  for (size_t t = 0; t < std::size(kTools); ++t) r.tools.push_back(static_cast<int>(integer()));
  for (size_t m = 0; m < std::size(kMastery); ++m) r.mastery.push_back(static_cast<int>(integer()));
  const std::string& first = next();
  r.first_mastery_minutes = first.empty() ? -1 : std::stod(first);
  r.items = integer();
  r.quests_claimed = static_cast<int>(integer());
  r.areas_used = words(next());
  r.verbs_ok = static_cast<int>(integer());
  r.verbs_refused = static_cast<int>(integer());
  r.tutorial = next();
  return r;
}

}  // namespace

std::vector<Row> read_csv(const std::string& text) {
  std::vector<Row> rows;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the header
  for (int n = 2; std::getline(lines, line); ++n) {
    const auto c = cells(line);
    try {
      // Checked before parsing, since row_of would ignore extra cells. A blank line has no cells
      // and is refused too. The text thrown here is replaced below, as are the errors of stoll and
      // stod.
      if (c.size() != kColumns) throw std::invalid_argument("columns");
      rows.push_back(row_of(c));
    } catch (const std::exception&) {
      throw std::runtime_error("sessions line " + std::to_string(n) + " does not read: " + line);
    }
  }
  return rows;
}

std::vector<std::filesystem::path> write_report(const Run& run, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::vector<std::filesystem::path> files;
  files.push_back(folder / "sessions.csv");
  write(files.back(), csv(run.rows));
  const std::string table = milestone_table(milestones(run.rows));
  files.push_back(folder / "milestones.csv");
  write(files.back(), table);
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Simulated players</title>"
       << "<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
       << "td,th{border:1px solid #ccc;padding:4px 8px;text-align:right}</style></head><body>\n"
       << "<h1>Simulated players</h1>\n<p>" << run.rows.size() << " sessions"
       << (run.rows.empty() ? "" : " of policy " + run.rows.front().policy) << ".</p>\n";
  for (const auto& p : plots(run.rows)) {
    files.push_back(folder / p.file);
    write(files.back(), p.svg);
    html << "<div>" << p.svg << "</div>\n";
  }
  html << "<h2>Milestones</h2>\n<table>\n";
  // The page's table is split from the text already written to milestones.csv, so nothing is
  // computed twice. The first line becomes the heading row.
  std::istringstream lines(table);
  bool head = true;
  for (std::string line; std::getline(lines, line); head = false) {
    html << "<tr>";
    std::istringstream cells(line);
    for (std::string c; std::getline(cells, c, ',');) html << (head ? "<th>" : "<td>") << c << (head ? "</th>" : "</td>");
    html << "</tr>\n";
  }
  html << "</table>\n</body></html>\n";
  files.push_back(folder / "index.html");
  write(files.back(), html.str());
  return files;
}

}  // namespace frontend::sim
