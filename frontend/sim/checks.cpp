/*
 * Judges the rows of a run against the balance targets and lists what misses them. check() groups
 * the rows by player and passes each group through five checks, which add their failures to one
 * shared list; an empty list means every check passed. The checks take the first and last row of a
 * group as the player's first and last session, so rows must come in the order they were played.
 * Targets come from read_targets() or are filled in by the caller.
 */
#include "frontend/sim/checks.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

namespace frontend::sim {

namespace {

using Rows = std::vector<const Row*>;

// The groups point into the caller's rows, which must stay unchanged while they are used. Each
// group keeps the order of the rows.
std::map<int, Rows> by_player(const std::vector<Row>& rows) {
  std::map<int, Rows> out;
  for (const auto& r : rows) out[r.player].push_back(&r);
  return out;
}

std::string at(int player, const Row& r) {
  return "player " + std::to_string(player) + ", day " + std::to_string(r.day) + " session " +
         std::to_string(r.session);
}

// Also formats the currency amounts in growth(), with one decimal.
std::string minutes(double m) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", m);
  return b;
}

int highest(const std::vector<int>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void first_mastery(int player, const Rows& rows, const Targets& t, std::vector<Failure>& out) {
  for (const Row* r : rows)
    if (highest(r->mastery) >= 2) {
      // A mastery level of 2 counts as the first level-up. When the row has no exact time (a
      // negative value), the session's whole play time stands in: with a target of 5 and 10
      // minutes played, this fails as 10.0. Only the first row that shows the level is judged.
      const double when = r->first_mastery_minutes >= 0 ? r->first_mastery_minutes : r->minutes_played;
      if (when > t.first_mastery_minutes)
        out.push_back({"first mastery level", at(player, *r) + ": reached after " + minutes(when) +
                                                  " minutes of play, the target is " + minutes(t.first_mastery_minutes)});
      return;
    }
  out.push_back({"first mastery level", "player " + std::to_string(player) + ": never reached"});
}

void first_house(int player, const Rows& rows, const Targets& t, std::vector<Failure>& out) {
  // A player with fewer sessions than the target allows is judged on those there are, and the
  // failure names the last one looked at.
  const size_t n = std::min(rows.size(), static_cast<size_t>(t.first_house_sessions));
  for (size_t i = 0; i < n; ++i)
    if (rows[i]->home_level >= 1) return;
  if (!rows.empty())
    out.push_back({"first house upgrade", at(player, *rows[n - 1]) + ": home level " +
                                              std::to_string(rows[n - 1]->home_level) + " after " + std::to_string(n) +
                                              " session(s)"});
}

void activities(int player, const Rows& rows, const Targets& t, std::vector<Failure>& out) {
  std::set<std::string> used;
  for (const Row* r : rows)
    if (r->day <= t.activities_days) used.insert(r->areas_used.begin(), r->areas_used.end());
  std::string missing;
  // Names are compared exactly, so the targets must spell an activity as areas_used does. A run
  // shorter than the allowed days is still held to the full list.
  for (const auto& a : t.activities)
    if (!used.count(a)) missing += (missing.empty() ? "" : ", ") + a;
  if (!missing.empty())
    out.push_back({"every activity used", "player " + std::to_string(player) + ": never used " + missing +
                                              " within " + std::to_string(t.activities_days) + " days"});
}

long long currency(const Row& r, const std::string& name) {
  if (name == "receh") return r.receh;
  if (name == "rupy") return r.rupy;
  if (name == "ananas") return r.ananas;
  if (name == "bottles") return r.bottles;
  // An unknown name stops the whole check, so a misspelt currency cannot pass unnoticed.
  throw std::runtime_error("no currency '" + name + "' in the targets");
}

void growth(int player, const Rows& rows, const Targets& t, std::vector<Failure>& out) {
  if (rows.empty()) return;
  const Row& last = *rows.back();
  const double days = last.day;
  for (const auto& [name, most] : t.most_per_day) {
    // Against the first session's end: what the player starts with is not growth.
    const double per_day = static_cast<double>(currency(last, name) - currency(*rows.front(), name)) / days;
    if (per_day > most)
      out.push_back({"currency growth", at(player, last) + ": " + name + " grew " + minutes(per_day) +
                                            " a day, the most is " + minutes(most)});
  }
}

// What a player has that can only grow when the game still moves them on.
std::vector<long long> progress(const Row& r) {
  // Values are compared by position, so the rows of a player need mastery lists of equal length
  // for the tools to line up.
  std::vector<long long> p = {r.receh, r.items, r.home_level, r.quests_claimed};
  for (int v : r.mastery) p.push_back(v);
  for (int v : r.tools) p.push_back(v);
  return p;
}

bool moved_on(const Row& before, const Row& after) {
  const auto a = progress(before), b = progress(after);
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (b[i] > a[i]) return true;
  return false;
}

void dead_end(int player, const Rows& rows, const Targets& t, std::vector<Failure>& out) {
  // The last session of each day against the last of the day `dead_end_days` before.
  std::map<int, const Row*> day_end;
  // Later rows replace earlier ones of the same day, which leaves the day's last session.
  for (const Row* r : rows) day_end[r->day] = r;
  for (const auto& [day, r] : day_end) {
    auto before = day_end.find(day - t.dead_end_days);
    // A day is judged only if the day it is compared with was played: with dead_end_days 1 and
    // days 1, 2 and 4, only day 2 is.
    if (before != day_end.end() && !moved_on(*before->second, *r)) {
      out.push_back({"no dead end", at(player, *r) + ": nothing gained in " + std::to_string(t.dead_end_days) +
                                        " day(s) (Receh " + std::to_string(r->receh) + ")"});
      // The first stuck day is enough; later ones would repeat the same trouble.
      return;
    }
  }
}

}  // namespace

Targets read_targets(const std::filesystem::path& content_dir) {
  const auto file = content_dir / "sim" / "targets.json";
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  // Broken JSON, a missing key and a wrong type all leave as one runtime_error that names the
  // file. Every key is required: the defaults in Targets never fill a gap here.
  try {
    const auto j = nlohmann::json::parse(in);
    Targets t;
    t.first_mastery_minutes = j.at("first_mastery_minutes").get<double>();
    t.first_house_sessions = j.at("first_house_sessions").get<int>();
    t.activities = j.at("activities").get<std::vector<std::string>>();
    t.activities_days = j.at("activities_days").get<int>();
    t.most_per_day = j.at("most_per_day").get<std::map<std::string, double>>();
    t.dead_end_days = j.at("dead_end_days").get<int>();
    return t;
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

std::vector<Failure> check(const std::vector<Row>& rows, const Targets& t) {
  std::vector<Failure> out;
  for (const auto& [player, own] : by_player(rows)) {
    first_mastery(player, own, t, out);
    first_house(player, own, t, out);
    activities(player, own, t, out);
    growth(player, own, t, out);
    dead_end(player, own, t, out);
  }
  return out;
}

}  // namespace frontend::sim
