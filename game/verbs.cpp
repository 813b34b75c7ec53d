/*
 * Turns a typed line or a ready list of words into a checked call of a verb. A Line splits the
 * input into words and keeps, for each word, the text from there to the end. Table::call shares
 * the words out among the verb's parameters, checks each given value against its type and then
 * runs the verb's function with the resulting Args. Failures come back as a Result, often with the
 * usage line built from the same parameter list. The helpers at the end answer from the Console
 * texts and press widgets, running one frame after a press.
 */
#include "game/verbs.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/engine.h"
#include "engine/ui/widget.h"

namespace game::verbs {

namespace {

std::string to_text(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

std::string join(const std::vector<std::string>& words, size_t from, size_t to, const char* between = " ") {
  std::string s;
  for (size_t i = from; i < to; ++i) s += (i == from ? "" : between) + words[i];
  return s;
}

// strtod stops at the first character it cannot use, so the *end test refuses "5x"; the finite
// test refuses "inf" and "nan", which strtod reads.
std::optional<double> decimal(const std::string& text) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || !end || *end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Why `word` does not fit `p`, or empty. A choice is rewritten as the table spells it.
std::string check(const Verb& verb, const Param& p, std::string& word) {
  switch (p.type) {
    case Type::Int:
      if (!number(word)) return "usage: " + usage(verb) + " (" + p.name + " is a whole number)";
      return {};
    case Type::Number: {
      auto v = decimal(word);
      if (!v || *v < p.min || *v > p.max)
        return "usage: " + usage(verb) + " (" + p.what + ", " + to_text(p.min) + " to " + to_text(p.max) + ")";
      return {};
    }
    case Type::Choice:
      for (const auto& c : p.choices)
        if (same_word(c, word)) {
          word = c;
          return {};
        }
      return "no " + p.name + " '" + word + "' (" + join(p.choices, 0, p.choices.size(), ", ") + ")";
    case Type::Word:
    case Type::Text:
      return {};
  }
  return {};
}

}  // namespace

// An optional parameter not given has an empty value and reads as 0, so has() is needed to tell it
// from a typed 0. A position past the parameters throws.
int Args::integer(size_t i) const { return verbs::number(values_.at(i)).value_or(0); }

double Args::number(size_t i) const { return decimal(values_.at(i)).value_or(0); }

Param Param::choice(std::string name, std::vector<std::string> choices) {
  Param p(std::move(name), Type::Choice);
  p.choices = std::move(choices);
  return p;
}

Param Param::number(std::string name, std::string what, double min, double max) {
  Param p(std::move(name), Type::Number);
  p.what = std::move(what);
  p.min = min;
  p.max = max;
  return p;
}

std::string usage(const Verb& verb) {
  std::string u = verb.name;
  for (const auto& p : verb.params) u += " " + (p.optional ? "[" + p.name + "]" : p.name);
  return u;
}

Line::Line(std::string_view line) {
  std::vector<size_t> starts;
  std::vector<bool> quoted;
  std::string cur;
  bool in_quotes = false, have = false;
  size_t start = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (!have && c != ' ' && c != '\t' && c != '\r') start = i;
    if (c == '"') {
      in_quotes = !in_quotes;
      // Set by the quote itself, so that "" counts as an empty word instead of nothing. The quotes
      // are left out of the word, and blanks between them do not end it.
      have = true;
    } else if (!in_quotes && (c == ' ' || c == '\t' || c == '\r')) {
      if (have) {
        words.push_back(std::move(cur));
        starts.push_back(start);
      }
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (have) {
    words.push_back(std::move(cur));
    starts.push_back(start);
  }
  size_t end = line.size();
  while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r')) --end;
  for (size_t i = 0; i < words.size(); ++i) {
    const bool last = i + 1 == words.size();
    // When the line ends in "a b" with its quotes, the last word starts and ends with a quote, so
    // its rest is a b without them; earlier words keep the line as typed, quotes included.
    const bool whole_quoted = last && line[starts[i]] == '"' && line[end - 1] == '"';
    rest.push_back(whole_quoted ? words[i] : std::string(line.substr(starts[i], end - starts[i])));
  }
}

Line::Line(std::string verb, const std::vector<std::string>& args) {
  words.push_back(std::move(verb));
  words.insert(words.end(), args.begin(), args.end());
  for (size_t i = 0; i < words.size(); ++i) rest.push_back(join(words, i, words.size()));
}

// Replacement is in place, so the order seen through all() stays. Names are compared exactly here,
// while find ignores letter case.
void Table::add(Verb verb) {
  for (auto& v : verbs_)
    if (v.name == verb.name) {
      v = std::move(verb);
      return;
    }
  verbs_.push_back(std::move(verb));
}

const Verb* Table::find(std::string_view name) const {
  for (const auto& v : verbs_)
    if (same_word(v.name, name)) return &v;
  return nullptr;
}

Result Table::call(const Verb& verb, const Line& line) {
  const std::vector<Param>& ps = verb.params;
  const size_t n = line.words.empty() ? 0 : line.words.size() - 1;  // arguments after the verb
  auto word = [&line](size_t i) { return line.words[i + 1]; };
  Args args;
  args.values_.assign(ps.size(), {});
  args.given_.assign(ps.size(), false);
  const std::string bad_count = "usage: " + usage(verb);
  size_t text = ps.size();
  for (size_t i = 0; i < ps.size(); ++i)
    if (ps[i].type == Type::Text) text = i;
  std::vector<size_t> from(ps.size(), 0);  // the word each given parameter took
  // With no Text parameter the words fill the parameters from the left, so optional ones have to
  // come last in the list.
  if (text == ps.size()) {
    size_t required = 0;
    for (const auto& p : ps) required += p.optional ? 0 : 1;
    if (n < required || n > ps.size()) return fail(bad_count);
    for (size_t i = 0; i < n; ++i) {
      args.values_[i] = word(i);
      args.given_[i] = true;
    }
  } else {
    // Parameters before the text take one word each; those after it take words from the
    // end (an optional one only when its word fits); the text keeps the middle.
    if (n < text) return fail(bad_count);
    for (size_t i = 0; i < text; ++i) {
      args.values_[i] = word(i);
      args.given_[i] = true;
    }
    size_t last = n;  // one past the text's last word
    for (size_t i = ps.size(); i-- > text + 1;) {
      // A required text keeps at least one word for itself. Take a required text followed by an
      // optional number: "hello world 5" gives the number 5 and the text "hello world", while "5"
      // alone is the text.
      const size_t min_text = ps[text].optional ? 0 : 1;
      if (last <= text + min_text) {
        if (!ps[i].optional) return fail(bad_count);
        continue;
      }
      std::string w = word(last - 1);
      // Tried on a copy, as check may rewrite a choice; the stored word is checked again below.
      if (ps[i].optional && !check(verb, ps[i], w).empty()) continue;
      args.values_[i] = word(--last);
      args.given_[i] = true;
    }
    if (last > text) {
      // With no word taken from the end, the text keeps its typed spacing; otherwise its words are
      // joined with single blanks.
      args.values_[text] = last == n ? line.rest[text + 1] : join(line.words, text + 1, last + 1);
      args.given_[text] = true;
    } else if (!ps[text].optional) {
      return fail(bad_count);
    }
  }
  for (size_t i = 0; i < ps.size(); ++i) {
    if (!args.given_[i]) continue;
    if (std::string why = check(verb, ps[i], args.values_[i]); !why.empty()) return fail(why);
  }
  return verb.run(args);
}

Result Table::run(std::string_view name, const std::vector<std::string>& args) const {
  const Verb* v = find(name);
  if (!v) return fail("unknown command '" + std::string(name) + "'");
  return call(*v, Line(std::string(name), args));
}

bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::optional<int> number(const std::string& text) {
  int v = 0;
  // from_chars takes neither leading blanks nor a plus sign, and a number too big for int sets ec.
  // The end test refuses "12x".
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string say(engine::Engine& engine, const char* key, const std::map<std::string, std::string>& args) {
  return engine.strings().get("Console", key, args);
}

Result said(engine::Engine& engine, const char* key, const std::map<std::string, std::string>& args) {
  return {true, say(engine, key, args)};
}

Result refuse(engine::Engine& engine, const char* key, const std::map<std::string, std::string>& args) {
  return fail(say(engine, key, args));
}

Result tap(engine::Engine& engine, engine::Widget* w, const std::string& what) {
  // A null widget, or one that is no button, also gets the "not on screen" answer, because the
  // cast gives null.
  auto* b = dynamic_cast<engine::Button*>(w);
  if (!b || !b->active_in_hierarchy()) return fail(what + " is not on screen");
  if (!b->usable) return fail(what + " is not usable now");
  b->click();
  engine.frame(kFrame);
  return {};
}

void close(engine::Engine& engine, engine::Widget* panel) {
  // The result is dropped: a Close button that is missing or unusable leaves the panel as it is.
  if (panel && panel->active_in_hierarchy()) tap(engine, panel->find("Close"));
}

}  // namespace game::verbs
