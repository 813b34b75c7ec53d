/*
 * Drives one simulated device: it starts the engine, the game session and the console on the
 * player's own data folder, sends command lines and reads the answers back as JSON. Commands go
 * through `say` and `play_for`, which first let outstanding server answers arrive; reads go
 * through `read_state` and leave no trace in the log or the counters. `open` and `close` bracket
 * one run of the app, and `now_` carries the device clock across the gap. Play time, counts and
 * waits live in the player, so they outlast restarts. A session runs from `begin_session` to
 * `end_session`, and then `row` reports it.
 */
#include "frontend/sim/sim_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <streambuf>

#include "engine/content/content.h"
#include "engine/device/clock.h"
#include "engine/engine.h"
#include "engine/net/http_client.h"
#include "frontend/console/console.h"
#include "game/world.h"

namespace frontend::sim {

namespace {

constexpr int kBait = 2, kSeed = 3, kParent = 4;  // side item kinds in `state`

// Every simulated device starts at the same moment, so a seeded run repeats exactly.
constexpr const char* kStart = "2027-01-04T07:00:00Z";

class NullBuffer : public std::streambuf {
 protected:
  // Returning the character reports success. With no buffer set up, each character arrives here
  // and is dropped, and the stream stays in a good state.
  int overflow(int c) override { return c; }
};

struct NullStream : std::ostream {
  // The base is constructed before `buffer`, so at this point just its address is handed over.
  NullStream() : std::ostream(&buffer) {}
  NullBuffer buffer;
};

// The path depends on the index alone, so a restarted app finds the data its earlier run left.
std::filesystem::path data_dir(int index, const Options& o) {
  return o.out / "players" / ("player-" + std::to_string(index));
}

game::Settings settings(const Options& o) {
  game::Settings s;
  s.api_base_url = o.api_base_url;
  s.identity = o.identity;
  s.store = o.store;
  return s;
}

// A missing key, a value of another type or an `s` that is no object gives zero. A fraction read
// as an integer is cut, 12.7 to 12.
template <class T>
T number(const nlohmann::ordered_json& s, const char* key) {
  auto it = s.find(key);
  return it != s.end() && it->is_number() ? it->get<T>() : T{};
}

// Takes an array's elements or an object's values in the order listed. A value that is not a
// number becomes 0 instead of being skipped, so later entries keep their positions.
std::vector<int> ints(const nlohmann::ordered_json& v) {
  std::vector<int> out;
  if (v.is_array())
    for (const auto& x : v) out.push_back(x.is_number() ? x.get<int>() : 0);
  else if (v.is_object())
    for (const auto& [k, x] : v.items()) out.push_back(x.is_number() ? x.get<int>() : 0);
  return out;
}

// With `amount`, objects add that field and bare numbers add themselves: [{"m_Amount": 3},
// {"m_Amount": 4}] gives 7. Without it objects count for nothing, and [1, 2] gives 3.
long long total(const nlohmann::ordered_json& v, const char* amount = nullptr) {
  long long n = 0;
  if (!v.is_array()) return 0;
  for (const auto& x : v) {
    if (amount && x.is_object()) n += number<long long>(x, amount);
    else if (x.is_number()) n += x.get<long long>();
  }
  return n;
}

// Parsing is told not to throw: a missing or malformed file gives a discarded value, neither array
// nor object, which the helpers below read as empty.
nlohmann::json read_json(const std::filesystem::path& file) {
  std::ifstream f(file);
  return nlohmann::json::parse(f, nullptr, false);
}

// `contains` has to come first, because `[]` on a const object requires the key to exist. The
// result is a copy, so a loop may run over it directly.
nlohmann::json list(const nlohmann::json& o, const char* key) {
  return o.is_object() && o.contains(key) && o[key].is_array() ? o[key] : nlohmann::json::array();
}

std::string text(const nlohmann::json& o, const char* key) {
  return o.is_object() && o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : std::string();
}

double number_of(const nlohmann::json& o, const char* key) {
  return o.is_object() && o.contains(key) && o[key].is_number() ? o[key].get<double>() : 0;
}

// Every item of a loot file -> the code of the table most likely to drop it (the creature,
// or the bait level's table).
std::map<std::string, std::string> loot_codes(const nlohmann::json& tables) {
  std::map<std::string, std::pair<double, std::string>> best;
  for (const auto& table : tables.is_array() ? tables : nlohmann::json::array()) {
    // Weights are relative, so both sums are needed before a chance can be worked out: one over
    // the table's groups, one over the items in a group.
    double groups = 0;
    for (const auto& group : list(table, "m_ResultDrop")) groups += number_of(group, "m_Weight");
    for (const auto& group : list(table, "m_ResultDrop")) {
      double drops = 0;
      for (const auto& item : list(group, "m_LootInfoClass")) drops += number_of(item, "m_DropWeight");
      for (const auto& item : list(group, "m_LootInfoClass")) {
        // The chance of the group times the chance of the item within it. A group of weight 30
        // beside one of 70, holding the item at weight 1 of 4, gives 0.3 * 0.25 = 0.075. Empty or
        // zero weights give 0 instead of a division by zero.
        const double chance = groups > 0 && drops > 0
                                  ? number_of(group, "m_Weight") / groups * number_of(item, "m_DropWeight") / drops
                                  : 0;
        auto& b = best[text(item, "item")];
        // The first table enters even at chance 0, so an item that is listed somewhere still gets
        // a source. On a tie the earlier table stays.
        if (b.second.empty() || chance > b.first) b = {chance, text(table, "m_LootCode")};
      }
    }
  }
  std::map<std::string, std::string> out;
  // Entries without a name were gathered under the empty key and are left out here.
  for (const auto& [item, b] : best)
    if (!item.empty()) out.emplace(item, b.second);
  return out;
}

// What a player learns from the collection book, where produce and fish come from: item ->
// the name on the market card to buy for it (a creature, or the first bait of the level most
// likely to catch that fish). Empty where the files do not read.
std::map<std::string, std::string> supplies(const std::filesystem::path& content) {
  std::map<std::string, std::string> out = loot_codes(read_json(content / "activities" / "breeding_loot.json"));
  std::map<std::string, std::string> bait_of_table;  // "Bait0" -> the first bait of level 1
  for (const auto& b : list(read_json(content / "activities" / "fishing.json"), "baits")) {
    const int level = b.is_object() && b.contains("level") && b["level"].is_number_integer() ? b["level"].get<int>() : 0;
    // Table codes count from 0 and levels from 1, hence the subtraction. `emplace` keeps the first
    // bait seen for a level and ignores later ones.
    bait_of_table.emplace("Bait" + std::to_string(level - 1), text(b, "name"));
  }
  // Fish need a second lookup, item to table to bait, where produce already has its creature's
  // code. Fish whose table matches no bait are left out, and a name already present from breeding
  // keeps that entry.
  std::map<std::string, std::string> fish = loot_codes(read_json(content / "activities" / "fishing_loot.json"));
  for (const auto& [name, table] : fish)
    if (const auto b = bait_of_table.find(table); b != bait_of_table.end()) out.emplace(name, b->second);
  return out;
}

// What a new player does at the tutorial's waiting steps; a file that does not read is an
// error of the run.
TutorialScript read_tutorial_script(const std::filesystem::path& content) {
  const auto file = content / "sim" / "tutorial.json";
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  try {
    TutorialScript script;
    const auto j = nlohmann::json::parse(in);
    for (const auto& s : j.at("steps")) {
      // A step number listed twice ends up with the later entry's commands, since both lists are
      // assigned afresh.
      TutorialMove& move = script[s.at("step").get<int>()];
      move.once = s.value("do", std::vector<std::string>{});
      move.repeat = s.value("repeat", std::vector<std::string>{});
    }
    return script;
  } catch (const nlohmann::json::exception& e) {
    // Syntax errors, missing keys and wrong types all derive from this exception, so each one
    // leaves with the file's name in front.
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

std::filesystem::path content_of(const Options& o) {
  return o.content_dir.empty() ? engine::Content::default_dir() : o.content_dir;
}

}  // namespace

// Keeps a reference to `options`, which must outlive the player. The content files are read before
// the body runs, so a bad tutorial file throws before a folder is made. The folder must exist
// before the log opens in it, and `open` comes last because it uses the members set up here.
SimPlayer::SimPlayer(int index, const Options& options)
    : index_(index),
      options_(options),
      policy_(options.policy),
      now_(*engine::parse_iso8601(kStart)),
      sink_(std::make_unique<NullStream>()),
      supply_of_(supplies(content_of(options))),
      tutorial_script_(read_tutorial_script(content_of(options))) {
  std::filesystem::create_directories(data_dir(index, options));
  log_ = std::make_unique<std::ofstream>(data_dir(index, options) / "commands.log");
  open();
}

// Goes through `close` so the world is shut down while its engine still exists.
SimPlayer::~SimPlayer() { close(); }

// Starts the app at device time `now_`. With seed 1, player 2 draws from 7919 + 209458 + 0 + 1 =
// 217378 on the first start and from 217379 on the next. A world that fails to start gets no
// console, so the methods that talk to the console require `ok()`.
void SimPlayer::open() {
  engine::EngineOptions eo;
  eo.data_dir = data_dir(index_, options_);
  // Each start of the app draws its own numbers, the same ones in every run of that seed.
  eo.seed = options_.seed * 7919 + static_cast<uint64_t>(index_) * 104729 + static_cast<uint64_t>(starts_++) + 1;
  eo.fixed_time = now_;
  if (!options_.content_dir.empty()) eo.content_dir = options_.content_dir;
  engine_ = std::make_unique<engine::Engine>(eo);
  world_ = std::make_unique<game::World>(*engine_, settings(options_));
  if (world_->ok()) console_ = std::make_unique<Console>(*engine_, *world_, *sink_);
}

// Does nothing when the app is already closed. The clock and the request count are read first,
// since they go away with the engine and the world. Teardown then runs opposite to `open`: the
// console refers to the world and the engine, and the world to the engine.
void SimPlayer::close() {
  if (!engine_) return;
  now_ = engine_->clock().now();
  if (world_->ok()) requests_ += static_cast<long long>(world_->http().started());
  console_.reset();
  if (world_->ok()) world_->shutdown();
  world_.reset();
  engine_.reset();
}

// Closes the app first so that the running world's requests are counted too. The counters are then
// cleared, so a second call adds nothing twice. Afterwards `ok()` is false until the app is opened
// again.
void SimPlayer::take_traffic(Run& run) {
  close();
  run.requests += requests_;
  run.answer_waits.insert(run.answer_waits.end(), waits_.begin(), waits_.end());
  requests_ = 0;
  waits_.clear();
}

bool SimPlayer::ok() const { return world_ && world_->ok(); }
std::string SimPlayer::error() const { return world_ ? world_->error() : "no game session"; }

// Measures real time, not device time. A wait is recorded just when something was in flight. After
// 30 seconds it gives up, records that wait and lets play go on; requests still open are waited
// for again at the next command.
void SimPlayer::await_answers() {
  auto& http = world_->http();
  if (http.in_flight() == 0) return;
  const auto start = std::chrono::steady_clock::now();
  const auto hung = start + std::chrono::seconds(30);
  while (http.in_flight() > 0 && std::chrono::steady_clock::now() < hung) http.poll(5);
  waits_.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void SimPlayer::play_for(double seconds) {
  // Frame by frame, each after the answers to what the frame before sent.
  // The log gets one line for the whole wait.
  char frame[40];
  // 17 significant digits bring the exact double back when the text is parsed, so the frame length
  // loses nothing on its way through the command line.
  std::snprintf(frame, sizeof frame, "wait %.17g", static_cast<double>(game::verbs::kFrame));
  const game::verbs::Line words(frame);
  // Rounds to whole frames. A time shorter than half a frame runs none and writes nothing to the
  // log.
  const long frames = std::lround(seconds / game::verbs::kFrame);
  for (long i = 0; i < frames; ++i) {
    await_answers();
    console_->call(words);
  }
  if (frames > 0) *log_ << "wait " << seconds << " (" << frames << " frames)\n";
}

bool SimPlayer::say(const std::string& line) {
  const game::verbs::Line words(line);
  // A blank line counts as accepted without reaching the console, the log or the counters.
  if (words.words.empty()) return true;
  await_answers();
  const auto answer = console_->call(words);
  const bool accepted = answer.ok;
  last_ = answer.message;
  *log_ << line << "\n  " << (accepted ? "" : "error: ") << answer.message << "\n";
  // Waiting is not an action, so it stays out of the accepted and refused totals.
  if (words.words[0] != "wait") ++(accepted ? ok_ : refused_);
  return accepted;
}

// `close` must come first: it sets `now_` from the device clock and would overwrite time added
// before it. The reopened app starts at the later time and with a new seed.
void SimPlayer::away_for(double seconds) {
  close();
  now_ += std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  *log_ << "# away for " << seconds << " s\n";
  open();
}

double SimPlayer::clock_seconds() const {
  return std::chrono::duration<double>(engine_->clock().now().time_since_epoch()).count();
}

// Play time is a difference of device clock readings, and `away_for` moves that same clock on, so
// a session has to end before the app is put away.
void SimPlayer::begin_session() {
  session_start_ = clock_seconds();
  playing_ = true;
}

void SimPlayer::end_session() {
  played_ += clock_seconds() - session_start_;
  playing_ = false;
}

// Keeps areas in order of first use without repeats; `row` empties the list, so each row covers
// its own session.
void SimPlayer::note_area(const std::string& area) {
  if (std::find(areas_.begin(), areas_.end(), area) == areas_.end()) areas_.push_back(area);
}

// The player looks at the state after every action: the first mastery level-up is timed
// to the action, not to the end of the session.
void SimPlayer::note_mastery(const nlohmann::ordered_json& s) {
  // Once set, the time stays. A level of 2 or more counts as a level-up. `played_` leaves out the
  // running session, so its seconds are added while `playing_`: 600 s before plus 120 s now gives
  // 12 minutes.
  if (first_mastery_ >= 0) return;
  const auto levels = ints(s.value("m_PlayerLevelMastery", nlohmann::ordered_json::array()));
  if (std::any_of(levels.begin(), levels.end(), [](int l) { return l >= 2; }))
    first_mastery_ = (played_ + (playing_ ? in_session() : 0)) / 60.0;
}

// Calls the console directly, past `say`, so looking is neither logged nor counted. `fields`
// should include m_PlayerLevelMastery, or the look cannot time the first level-up.
nlohmann::ordered_json SimPlayer::read_state(const std::string& fields) {
  const auto answer = console_->call(game::verbs::Line("state " + fields));
  auto s = nlohmann::ordered_json::parse(answer.message, nullptr, false);
  // Callers use `value`, which throws on anything but an object, so a refused or unreadable answer
  // becomes an empty object and they get their defaults.
  if (!answer.ok || !s.is_object()) return nlohmann::ordered_json::object();
  note_mastery(s);
  return s;
}

double SimPlayer::energy() { return number<double>(read_state("m_CurrEnergy m_PlayerLevelMastery"), "m_CurrEnergy"); }

bool SimPlayer::bite() {
  const auto s = read_state("fishing m_PlayerLevelMastery");
  const auto f = s.find("fishing");
  return f != s.end() && f->is_object() && f->value("bite", false);
}

TutorialSeen SimPlayer::tutorial() {
  const auto s = read_state("tutorial m_FirstLogin area m_PlayerLevelMastery");
  TutorialSeen t;
  t.first_login = s.value("m_FirstLogin", false);
  t.area = s.value("area", "");
  if (const auto it = s.find("tutorial"); it != s.end() && it->is_object()) {
    t.step = it->value("step", 0);
    t.showing = it->value("showing", false);
    t.pointer = it->value("pointer", -1);
  }
  return t;
}

bool SimPlayer::sees(const std::string& path) {
  // The added newline lets the first line match like the others. The two spaces after the path
  // mark its end, so "UI/YouNeed" does not match the line of "UI/YouNeed/Close".
  const std::string page = "\n" + console_->call(game::verbs::Line("look")).message;
  return page.find("\n" + path + "  ") != std::string::npos;
}

Seen SimPlayer::seen() {
  const auto s = read_state(
      "area m_CurrEnergy m_MaxEnergy m_Receh m_IsSleep fishing side_inventory inventory m_PlayerLevelMastery");
  Seen v;
  v.area = s.value("area", "");
  v.energy = number<double>(s, "m_CurrEnergy");
  v.max_energy = number<double>(s, "m_MaxEnergy");
  v.receh = number<long long>(s, "m_Receh");
  v.asleep = s.value("m_IsSleep", false);
  if (auto f = s.find("fishing"); f != s.end() && f->is_object()) v.bite = f->value("bite", false);
  if (auto side = s.find("side_inventory"); side != s.end() && side->is_array())
    for (const auto& x : *side) {
      // Side items with none left are skipped, so the id lists hold what the player can use. The
      // inventory below is copied with whatever amounts it lists.
      if (!x.is_object() || x.value("m_Amount", 0) <= 0) continue;
      const int kind = x.value("m_Type", 0);
      if (kind == kBait) v.baits.push_back(x.value("m_ItemId", 0));
      if (kind == kSeed) v.seeds.push_back(x.value("m_ItemId", 0));
      if (kind == kParent) v.parents.push_back(x.value("m_ItemId", 0));
    }
  if (auto inv = s.find("inventory"); inv != s.end() && inv->is_array())
    for (const auto& x : *inv)
      if (x.is_object()) v.inventory.push_back({x.value("m_ItemName", ""), x.value("m_Amount", 0), x.value("m_Type", 0)});
  return v;
}

// Call once per session, after `end_session`: it counts the session, empties the area list, and
// takes minutes from `played_`, which grows when a session ends. Claims and verb counts are not
// reset, so they are running totals over the player's sessions.
Row SimPlayer::row() {
  const auto s = read_state(
      "m_Receh m_RupyCurrency m_AnanasToken m_EnergyBottle m_CurrEnergy m_Homelevel tools m_PlayerLevelMastery inventory");
  Row r;
  ++sessions_;
  r.player = index_;
  r.policy = policy_;
  r.minutes_played = played_ / 60.0;
  r.receh = number<long long>(s, "m_Receh");
  r.rupy = number<long long>(s, "m_RupyCurrency");
  r.ananas = number<long long>(s, "m_AnanasToken");
  r.bottles = total(s.value("m_EnergyBottle", nlohmann::ordered_json::array()));
  r.energy = number<double>(s, "m_CurrEnergy");
  r.home_level = number<int>(s, "m_Homelevel");
  r.tools = ints(s.value("tools", nlohmann::ordered_json::object()));
  r.mastery = ints(s.value("m_PlayerLevelMastery", nlohmann::ordered_json::array()));
  note_mastery(s);
  r.first_mastery_minutes = first_mastery_;
  r.items = total(s.value("inventory", nlohmann::ordered_json::array()), "m_Amount");
  r.quests_claimed = claims_;
  r.areas_used = std::move(areas_);
  areas_.clear();
  r.verbs_ok = ok_;
  r.verbs_refused = refused_;
  r.tutorial = tutorial_;
  return r;
}

}  // namespace frontend::sim
