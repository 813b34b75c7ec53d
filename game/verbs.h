#pragma once
// The command table of the console and the terminal: every verb with its parameters, its
// one line of help and what it does. The dispatcher checks the number and the types of the
// arguments before a verb runs, and the usage line comes from the same entry, so a verb
// body starts with values it can trust:
//
//   table.add({"plant", {{"SEED_ID", Type::Int}, {"LOT", Type::Int}}, "plant a seed on a lot",
//              [](const Args& a) { return plant(a.integer(0), a.integer(1)); }});
//
// Verbs are thin aliases for what a player taps; `tap` below is the one way they press a
// widget, and it steps one frame as a real tap does.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/loop/frame.h"

namespace engine {
class Engine;
class Widget;
}  // namespace engine

namespace game::verbs {

// The pace of scripted frames (the console's `wait`, a tap) and of the real-time loop.
inline constexpr float kFrame = engine::kFrameSeconds;

struct Result {
  bool ok = true;
  std::string message;  // printed after the command (an error text when !ok); empty: "ok"
  explicit operator bool() const { return ok; }
};
inline Result fail(std::string message) { return {false, std::move(message)}; }

enum class Type {
  Int,     // a decimal integer
  Number,  // a decimal number within [min, max]
  Word,    // one word
  Choice,  // one of `choices` in any letter case; the value is the choice as the table spells it
  Text,    // one or more words: the text as typed (at most one Text parameter per verb)
};

struct Param {
  Param(std::string name, Type type = Type::Word, bool optional = false)
      : name(std::move(name)), type(type), optional(optional) {}
  static Param choice(std::string name, std::vector<std::string> choices);
  static Param number(std::string name, std::string what, double min, double max);

  std::string name;  // in the usage line: "SEED_ID"
  Type type = Type::Word;
  bool optional = false;
  std::vector<std::string> choices;  // Choice
  double min = 0, max = 0;           // Number
  std::string what;                  // Number: what it counts, for the usage error ("seconds")
};

// The checked arguments of one call, by parameter position.
class Args {
 public:
  bool has(size_t i) const { return i < given_.size() && given_[i]; }
  const std::string& text(size_t i) const { return values_.at(i); }
  int integer(size_t i) const;
  double number(size_t i) const;

 private:
  friend class Table;
  std::vector<std::string> values_;
  std::vector<bool> given_;
};

struct Verb {
  std::string name;
  std::vector<Param> params;
  std::string help;  // one line
  std::function<Result(const Args&)> run;
};

// "plant SEED_ID LOT", "sell ITEM [AMOUNT]".
std::string usage(const Verb& verb);

// One command line cut into words ("double quotes" group words), with the text as typed
// from each word to the end of the line.
struct Line {
  explicit Line(std::string_view line);
  // A verb and its arguments already cut into words.
  Line(std::string verb, const std::vector<std::string>& args);
  std::vector<std::string> words;
  std::vector<std::string> rest;  // rest[i]: from words[i] to the end, or words[i] alone if it was quoted
};

class Table {
 public:
  // Adds a verb, replacing one of the same name.
  void add(Verb verb);
  // The verb of that name in any letter case, or null.
  const Verb* find(std::string_view name) const;
  const std::vector<Verb>& all() const { return verbs_; }

  // Checks the arguments against the verb's parameters and runs it: words[0] is the verb.
  static Result call(const Verb& verb, const Line& line);
  // The same for a verb of this table given its arguments as words (scripts and tests).
  Result run(std::string_view name, const std::vector<std::string>& args) const;

 private:
  std::vector<Verb> verbs_;
};

// Two texts equal in any letter case (ASCII).
bool same_word(std::string_view a, std::string_view b);
// The whole text as a decimal integer, or nothing.
std::optional<int> number(const std::string& text);

// What a verb answers a player, from the "Console" locale table with its placeholders
// ({p}, {p1}, ...): `said` as a success, `refuse` as a refusal.
std::string say(engine::Engine& engine, const char* key, const std::map<std::string, std::string>& args = {});
Result said(engine::Engine& engine, const char* key, const std::map<std::string, std::string>& args = {});
Result refuse(engine::Engine& engine, const char* key, const std::map<std::string, std::string>& args = {});

// Presses a button the way a player can, only while it is shown and usable, and runs one
// frame. A failed result says why, naming the button `what`.
Result tap(engine::Engine& engine, engine::Widget* w, const std::string& what = "the button");

// Closes a panel through its own "Close" button when it is on screen; nothing otherwise.
void close(engine::Engine& engine, engine::Widget* panel);

}  // namespace game::verbs
