#include "frontend/console/console.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "engine/engine.h"
#include "engine/media/skeleton.h"
#include "game/world.h"

namespace frontend {

namespace {

struct Builtin {
  const char* usage;
  const char* help;
};

const Builtin kBuiltins[] = {
    {"wait S", "run the game for S seconds of game time"},
    {"look", "show the visible panels, texts and buttons with their paths"},
    {"tap PATH|LABEL", "press a visible, usable button"},
    {"type PATH TEXT", "set an input field"},
    {"key NAME", "press a key (Escape is the back key)"},
    {"state", "one line of JSON with the game's state"},
    {"pause", "the application is paused (time passes, the game does not run)"},
    {"resume", "the application resumes"},
    {"help", "this list"},
    {"quit", "end the run"},
};

std::string quoted(const std::string& s) {
  std::ostringstream o;
  o << std::quoted(s);
  return o.str();
}

bool is_button_label(const engine::Widget& w) {
  for (const engine::Widget* p = w.parent(); p; p = p->parent())
    if (dynamic_cast<const engine::Button*>(p)) return true;
  return false;
}

// One line describing a visible widget, or empty for widgets not worth a line.
std::string describe(const engine::Widget& w) {
  using namespace engine;
  std::ostringstream o;
  if (auto* b = dynamic_cast<const Button*>(&w)) {
    o << "button " << quoted(b->label());
    if (!b->usable) o << " (disabled)";
  } else if (auto* t = dynamic_cast<const Text*>(&w)) {
    if (t->text.empty() || is_button_label(w)) return {};
    o << "text " << quoted(t->text);
  } else if (auto* tg = dynamic_cast<const Toggle*>(&w)) {
    o << "toggle " << (tg->is_on ? "on" : "off");
  } else if (auto* s = dynamic_cast<const Slider*>(&w)) {
    o << "slider " << std::fixed << std::setprecision(2) << s->value;
  } else if (auto* in = dynamic_cast<const InputField*>(&w)) {
    o << "input " << quoted(in->text);
  } else if (auto* d = dynamic_cast<const Dropdown*>(&w)) {
    o << "dropdown " << quoted(d->value >= 0 && d->value < static_cast<int>(d->options.size()) ? d->options[d->value] : "");
  } else if (auto* sk = dynamic_cast<const Skeleton*>(&w)) {
    auto* t = sk->track(0);
    o << "figure " << quoted(sk->skin) << (t ? " " + quoted(t->animation) : std::string{});
  } else if (auto* img = dynamic_cast<const Image*>(&w)) {
    if (img->fill >= 1) return {};
    o << "bar " << std::fixed << std::setprecision(2) << img->fill;
  } else if (dynamic_cast<const Panel*>(&w)) {
    o << "panel";
  } else {
    return {};
  }
  return o.str();
}

void collect_look(const engine::Widget& w, std::ostringstream& out) {
  if (!w.active() || w.destroyed()) return;
  if (w.parent()) {
    std::string d = describe(w);
    if (!d.empty()) out << w.path() << "  " << d << "\n";
  }
  for (const auto& c : w.children()) collect_look(*c, out);
}

void collect_buttons(engine::Widget& w, std::vector<engine::Button*>& out) {
  if (!w.active() || w.destroyed()) return;
  if (auto* b = dynamic_cast<engine::Button*>(&w)) out.push_back(b);
  for (const auto& c : w.children()) collect_buttons(*c, out);
}

}  // namespace

std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::string cur;
  bool in_quotes = false, have = false;
  for (char c : line) {
    if (c == '"') {
      in_quotes = !in_quotes;
      have = true;
    } else if (!in_quotes && (c == ' ' || c == '\t' || c == '\r')) {
      if (have) words.push_back(std::move(cur));
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (have) words.push_back(std::move(cur));
  return words;
}

Console::Console(engine::Engine& engine, game::World& world, std::ostream& out)
    : engine_(engine), world_(world), out_(out) {}

void Console::error(const std::string& message) { out_ << "error: " << message << "\n"; }

void Console::one_frame() { engine_.frame(kFrame); }

void Console::wait(double seconds) {
  if (engine_.loop().paused()) {
    // A paused application runs no frames; only the world's time goes on.
    engine_.clock().advance(seconds);
    return;
  }
  engine_.run_for(seconds, kFrame);
}

std::string Console::look() const {
  std::ostringstream o;
  collect_look(engine_.stage(), o);
  return o.str();
}

engine::Widget* Console::find_button(const std::string& target, std::string* why) const {
  engine::Widget* w = engine_.stage().find(target);
  if (w) {
    auto* b = dynamic_cast<engine::Button*>(w);
    if (!b) *why = "'" + target + "' is not a button";
    else if (!b->active_in_hierarchy()) *why = "'" + target + "' is not visible";
    else if (!b->usable) *why = "'" + target + "' is not usable now";
    else return b;
    return nullptr;
  }
  std::vector<engine::Button*> buttons, matches;
  collect_buttons(engine_.stage(), buttons);
  for (auto* b : buttons)
    if (b->label() == target) matches.push_back(b);
  if (matches.empty()) {
    *why = "no visible button '" + target + "'";
    return nullptr;
  }
  if (matches.size() > 1) {
    *why = "'" + target + "' names " + std::to_string(matches.size()) + " buttons; use a path";
    return nullptr;
  }
  if (!matches[0]->usable) {
    *why = "'" + target + "' is not usable now";
    return nullptr;
  }
  return matches[0];
}

void Console::help() {
  auto line = [this](const std::string& usage, const std::string& text) {
    out_ << std::left << std::setw(22) << usage << (usage.size() >= 22 ? "  " : "") << text << "\n";
  };
  for (const auto& b : kBuiltins) line(b.usage, b.help);
  for (const auto& [name, v] : world_.verbs()) line(v.usage.empty() ? name : v.usage, v.help);
}

bool Console::dispatch(const std::string& cmd, const std::vector<std::string>& args, const std::string& rest) {
  if (cmd == "quit" || cmd == "exit") {
    out_ << "bye\n";
    return false;
  }
  if (cmd == "help") {
    help();
  } else if (cmd == "look") {
    out_ << look();
  } else if (cmd == "state") {
    out_ << world_.state_json() << "\n";
  } else if (cmd == "wait") {
    char* end = nullptr;
    double s = args.size() == 1 ? std::strtod(args[0].c_str(), &end) : -1;
    if (args.size() != 1 || !end || *end || !(s >= 0) || !std::isfinite(s) || s > 7 * 24 * 3600.0) {
      error("usage: wait S (seconds, 0 to 604800)");
    } else {
      wait(s);
      out_ << "ok\n";
    }
  } else if (cmd == "tap") {
    std::string why;
    if (rest.empty()) error("usage: tap PATH|LABEL");
    else if (auto* b = find_button(rest, &why)) {
      static_cast<engine::Button*>(b)->click();
      one_frame();
      out_ << "ok\n";
    } else {
      error(why);
    }
  } else if (cmd == "type") {
    if (args.size() < 1) {
      error("usage: type PATH TEXT");
    } else {
      auto* f = dynamic_cast<engine::InputField*>(engine_.stage().find(args[0]));
      std::string text = rest.size() > args[0].size() ? rest.substr(args[0].size() + 1) : std::string{};
      if (!f || !f->active_in_hierarchy()) error("no visible input field '" + args[0] + "'");
      else if (!f->usable) error("'" + args[0] + "' is not usable now");
      else {
        f->type(text);
        one_frame();
        out_ << "ok\n";
      }
    }
  } else if (cmd == "key") {
    if (args.size() != 1) error("usage: key NAME");
    else {
      engine_.input().press(args[0]);
      one_frame();
      out_ << "ok\n";
    }
  } else if (cmd == "pause" || cmd == "resume") {
    engine_.loop().notify_pause(cmd == "pause");
    out_ << "ok\n";
  } else if (auto it = world_.verbs().find(cmd); it != world_.verbs().end()) {
    game::World::VerbResult r = it->second.run(args);
    if (!r.ok) error(r.message);
    else out_ << (r.message.empty() ? "ok" : r.message) << "\n";
  } else {
    error("unknown command '" + cmd + "' (try help)");
  }
  return !engine_.device().quit_requested;
}

bool Console::execute(const std::string& line) {
  std::vector<std::string> words = split_words(line);
  if (words.empty() || words[0][0] == '#') return true;
  std::string cmd = words[0];
  std::vector<std::string> args(words.begin() + 1, words.end());
  // The raw text after the command, for labels and typed texts with spaces.
  std::string rest;
  size_t start = line.find(cmd) + cmd.size();
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  rest = line.substr(std::min(start, line.size()));
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"' && cmd == "tap") rest = rest.substr(1, rest.size() - 2);
  bool go_on = dispatch(cmd, args, rest);
  out_.flush();
  return go_on;
}

void Console::run(std::istream& in, bool interactive) {
  std::string line;
  if (interactive) out_ << look() << "> " << std::flush;
  while (std::getline(in, line)) {
    if (!execute(line)) return;
    if (interactive) out_ << look() << "> " << std::flush;
  }
}

}  // namespace frontend
