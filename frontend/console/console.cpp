/*
 * Drives a running game from lines of text and answers in text. A line is split into words, the
 * first is looked up among the built-in commands and then among the world's verbs, and the verb
 * found is called with the line. Its result is printed as a message, ok or an error. Input
 * commands such as key and type change something and then run one frame, so the game can react
 * before the next line is read. A numbered picture can be written after each command.
 */
#include "frontend/console/console.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "engine/device/quit_signal.h"
#include "engine/engine.h"
#include "engine/media/skeleton.h"
#include "frontend/button_texts.h"
#include "frontend/rich_text.h"
#include "game/world.h"

namespace frontend {

namespace {

// In real time, not game time. The help and failure texts of settle say a minute, so they must
// change along with this.
constexpr double kSettleLimitSeconds = 60;

// Puts the text in double quotes and a backslash before each quote or backslash inside it, so the
// end of the text stays clear in a line of output.
std::string quoted(const std::string& s) {
  std::ostringstream o;
  o << std::quoted(s);
  return o.str();
}

// Checks every ancestor, not just the parent: a text at any depth inside a button is left to the
// button's own line.
bool is_button_label(const engine::Widget& w) {
  for (const engine::Widget* p = w.parent(); p; p = p->parent())
    if (dynamic_cast<const engine::Button*>(p)) return true;
  return false;
}

// The other shown texts of a button after its label (a count, an amount, a price), by name.
std::string button_texts(const engine::Button& b, const rich_text::SpriteName& sprites) {
  std::string out;
  // The qualifier is needed: the bare name finds the function being defined here, which hides the
  // shared one of the outer namespace.
  const auto texts = frontend::button_texts(b);
  // Starts at 1 because entry 0 is the label, which describe has already printed.
  for (size_t i = 1; i < texts.size(); ++i)
    out += " " + texts[i].name + " " + quoted(rich_text::plain(texts[i].text, sprites, " / "));
  return out;
}

// One line describing a visible widget, or empty for widgets not worth a line. Texts show
// as a player reads them, without their markup.
std::string describe(const engine::Widget& w, const rich_text::SpriteName& sprites) {
  using namespace engine;
  std::ostringstream o;
  if (auto* b = dynamic_cast<const Button*>(&w)) {
    o << "button " << quoted(rich_text::plain(b->label(), sprites, " / ")) << button_texts(*b, sprites);
    if (!b->usable) o << " (disabled)";
  } else if (auto* t = dynamic_cast<const Text*>(&w)) {
    if (t->text.empty() || is_button_label(w)) return {};
    o << "text " << quoted(rich_text::plain(t->text, sprites, " / "));
  } else if (auto* tg = dynamic_cast<const Toggle*>(&w)) {
    o << "toggle " << (tg->is_on ? "on" : "off");
  } else if (auto* s = dynamic_cast<const Slider*>(&w)) {
    o << "slider " << std::fixed << std::setprecision(2) << s->value;
  } else if (auto* in = dynamic_cast<const InputField*>(&w)) {
    o << "input " << quoted(in->masked ? std::string(in->text.size(), '*') : in->text);
  } else if (auto* d = dynamic_cast<const Dropdown*>(&w)) {
    // The value can lie outside the options, as 0 does when there are none; the line then shows an
    // empty text.
    o << "dropdown " << quoted(d->value >= 0 && d->value < static_cast<int>(d->options.size()) ? d->options[d->value] : "");
  } else if (auto* sk = dynamic_cast<const Skeleton*>(&w)) {
    auto* t = sk->track(0);
    o << "figure " << quoted(sk->skin) << (t ? " " + quoted(t->animation) : std::string{});
  } else if (auto* img = dynamic_cast<const Image*>(&w)) {
    // An image is full by default, so only a partly filled one is worth a line, as a bar.
    if (img->fill >= 1) return {};
    o << "bar " << std::fixed << std::setprecision(2) << img->fill;
  } else if (dynamic_cast<const Panel*>(&w)) {
    o << "panel";
  } else {
    return {};
  }
  return o.str();
}

void collect_look(const engine::Widget& w, const rich_text::SpriteName& sprites, std::ostringstream& out) {
  // Returning here leaves out the whole subtree, so whatever is printed is active all the way up
  // to the starting widget.
  if (!w.active() || w.destroyed()) return;
  // The stage root has no parent and its path is empty, so it gets no line.
  if (w.parent()) {
    std::string d = describe(w, sprites);
    if (!d.empty()) out << w.path() << "  " << d << "\n";
  }
  for (const auto& c : w.children()) collect_look(*c, sprites, out);
}

// Gathers unusable buttons as well, so that find_button can say a button is not usable instead of
// not finding it.
void collect_buttons(engine::Widget& w, std::vector<engine::Button*>& out) {
  if (!w.active() || w.destroyed()) return;
  if (auto* b = dynamic_cast<engine::Button*>(&w)) out.push_back(b);
  for (const auto& c : w.children()) collect_buttons(*c, out);
}

}  // namespace

std::vector<std::string> split_words(const std::string& line) { return game::verbs::Line(line).words; }

Console::Console(engine::Engine& engine, game::World& world, std::ostream& out)
    : engine_(engine), world_(world), out_(out) {
  // The commands registered here capture this console's address, so they act on this very object
  // and must not outlive it.
  add_builtins();
}

void Console::add_builtins() {
  using game::verbs::Type;
  auto said = [](std::string text) { return Result{true, std::move(text)}; };
  // The upper bound is a week: 7 * 24 * 3600 = 604800 seconds.
  builtins_.add({"wait",
                 {game::verbs::Param::number("S", "seconds", 0, 7 * 24 * 3600.0)},
                 "run the game for S seconds of game time",
                 [this](const Args& a) {
                   wait(a.number(0));
                   return Result{};
                 }});
  builtins_.add({"settle", {},
                 "run the game until every request sent to the server is answered (at most a minute of real time)",
                 [this](const Args&) {
                   return settle(kSettleLimitSeconds) ? Result{}
                                                      : game::verbs::fail("the server has not answered within a minute");
                 }});
  builtins_.add({"look", {}, "show the visible panels, texts and buttons with their paths",
                 [this, said](const Args&) { return said(look()); }});
  builtins_.add({"tap", {{"PATH|LABEL", Type::Text}}, "press a visible, usable button (or flip a toggle by its path)",
                 [this](const Args& a) {
                   // A toggle can be named only by its path. When the path leads to no toggle, the
                   // same text goes on to find_button, as a path or a label.
                   if (auto* t = dynamic_cast<engine::Toggle*>(engine_.stage().find(a.text(0)))) {
                     const std::string name = "'" + a.text(0) + "'";
                     if (!t->active_in_hierarchy()) return game::verbs::fail(name + " is not visible");
                     if (!t->usable) return game::verbs::fail(name + " is not usable now");
                     t->set(!t->is_on);
                     // Runs a frame so the game can react to the new setting before the next
                     // command.
                     engine_.frame(game::verbs::kFrame);
                     return Result{};
                   }
                   std::string why;
                   engine::Widget* b = find_button(a.text(0), &why);
                   return b ? game::verbs::tap(engine_, b) : game::verbs::fail(why);
                 }});
  builtins_.add({"type", {{"PATH", Type::Word}, {"TEXT", Type::Text, true}}, "set an input field",
                 [this](const Args& a) { return type(a.text(0), a.text(1)); }});
  builtins_.add({"key", {{"NAME", Type::Word}}, "press a key (Escape is the back key)", [this](const Args& a) {
                   // A pressed key is pending until a frame begins, so without the frame on the
                   // next line the game would not yet see it.
                   engine_.input().press(a.text(0));
                   engine_.frame(game::verbs::kFrame);
                   return Result{};
                 }});
  builtins_.add({"shot", {{"FILE", Type::Text}}, "write the current screen to a PNG file",
                 [this](const Args& a) { return shot(a.text(0)); }});
  builtins_.add({"state", {{"FIELD...", Type::Text, true}},
                 "one line of JSON with the game's state (only the FIELDs named, when given)",
                 [this, said](const Args& a) { return said(world_.state_json(split_words(a.text(0)))); }});
  // Registers two commands from one body. Each handler holds its own copy of the flag, since the
  // loop variable is gone by the time it runs.
  for (const bool pause : {true, false})
    builtins_.add({pause ? "pause" : "resume", {},
                   pause ? "the application is paused (time passes, the game does not run)" : "the application resumes",
                   [this, pause](const Args&) {
                     engine_.loop().notify_pause(pause);
                     return Result{};
                   }});
  builtins_.add({"help", {}, "this list", [this, said](const Args&) { return said(help()); }});
  builtins_.add({"quit", {}, "end the run", [this](const Args&) {
                   // Only sets a flag: execute still prints the answer and then returns false,
                   // which ends the run.
                   quit_ = true;
                   return Result{true, "bye"};
                 }});
}

void Console::wait(double seconds) {
  if (engine_.loop().paused()) {
    // A paused application runs no frames; only the world's time goes on.
    engine_.clock().advance(seconds);
    return;
  }
  engine_.run_for(seconds, game::verbs::kFrame);
}

// Runs frames until 12 in a row end with no request in flight. One request still open after the
// 11th quiet frame sets the count back to 0, and 12 more are needed. Returns false only when the
// real-time limit has passed.
bool Console::settle(double limit_seconds) {
  // A request may start from the answer to another: quiet means none for several frames.
  constexpr int kQuietFrames = 12;
  const auto hung = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_seconds);
  // A quit signal also ends the loop and counts as success; execute checks the signal itself and
  // stops the run.
  for (int quiet = 0; quiet < kQuietFrames && !engine::quit_signalled();) {
    // Tested between frames, so a frame under way is finished even if it passes the limit.
    if (std::chrono::steady_clock::now() > hung) return false;
    engine_.frame(game::verbs::kFrame);
    quiet = world_.requests_in_flight() > 0 ? 0 : quiet + 1;
  }
  return true;
}

std::string Console::look() const {
  std::ostringstream o;
  collect_look(engine_.stage(), rich_text::sprite_names(engine_.strings()), o);
  return o.str();
}

// Tries the target as a path from the stage, then as a label. A path that leads to a widget
// settles the matter: if that widget cannot be pressed, labels are not tried. On failure the
// reason is written to why, which must not be null.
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
  // A label in another letter case names the button when nothing matches as written.
  if (matches.empty())
    for (auto* b : buttons)
      if (game::verbs::same_word(b->label(), target)) matches.push_back(b);
  if (matches.empty()) {
    *why = "no visible button '" + target + "'";
    return nullptr;
  }
  // Unusable buttons count here too: two buttons with the same label are ambiguous even if just
  // one of them can be pressed.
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

Console::Result Console::type(const std::string& path, const std::string& text) {
  auto* f = dynamic_cast<engine::InputField*>(engine_.stage().find(path));
  // The cast gives null both for a path that leads nowhere and for a widget of another kind, so
  // both get this message.
  if (!f || !f->active_in_hierarchy()) return game::verbs::fail("no visible input field '" + path + "'");
  if (!f->usable) return game::verbs::fail("'" + path + "' is not usable now");
  f->type(text);
  engine_.frame(game::verbs::kFrame);
  return {};
}

std::string Console::help() const {
  std::ostringstream o;
  auto line = [&o](const game::verbs::Verb& v) {
    const std::string usage = game::verbs::usage(v);
    // setw pads a usage to 22 columns but never cuts it: one of 10 characters gets 12 spaces,
    // while one of 22 or more gets none and needs the two added here.
    o << std::left << std::setw(22) << usage << (usage.size() >= 22 ? "  " : "") << v.help << "\n";
  };
  for (const auto& v : builtins_.all()) line(v);
  for (const auto& v : world_.verbs().all()) line(v);
  std::string text = o.str();
  // Drops the last line break, since execute ends a message with one itself. The test matters
  // because pop_back on an empty string is undefined.
  if (!text.empty()) text.pop_back();
  return text;
}

// Built-in commands come first, so a world verb of the same name is never reached from here.
const game::verbs::Verb* Console::find(const std::string& name) const {
  if (const auto* v = builtins_.find(name)) return v;
  return world_.verbs().find(name);
}

Console::Result Console::call(const game::verbs::Line& line) {
  // The line must have at least one word; execute turns away empty lines before calling.
  const std::string& name = line.words[0];
  // Here exit is another word for quit, matched by the looser comparison that labels use, not a
  // command registered in the table.
  const game::verbs::Verb* v = find(game::verbs::same_word(name, "exit") ? "quit" : name);
  if (!v) return game::verbs::fail("unknown command '" + name + "' (try help)");
  return game::verbs::Table::call(*v, line);
}

bool Console::execute(const std::string& text) {
  const game::verbs::Line line(text);
  // Blank lines and comment lines print nothing, not even ok, and do not count in the numbering of
  // pictures.
  if (line.words.empty() || line.words[0].starts_with("#")) return true;
  const Result r = call(line);
  // Comes before the answer is printed, so a failed picture puts its error line ahead of the
  // command's own result.
  shot_after_command();
  if (!r.ok) out_ << "error: " << r.message << "\n";
  else if (r.message.empty()) out_ << "ok\n";
  else out_ << r.message << (r.message.back() == '\n' ? "" : "\n");
  // Flushed after each command, so a program reading through a pipe gets the answer without
  // waiting for a buffer to fill.
  out_.flush();
  // False ends the run, whether through the quit command, a request from the device or a signal to
  // the process.
  return !quit_ && !engine_.device().quit_requested && !engine::quit_signalled();
}

void Console::set_shooter(Shooter shooter, std::string folder) {
  shooter_ = std::move(shooter);
  shot_folder_ = std::move(folder);
}

Console::Result Console::shot(const std::string& file) {
  std::string why = "no renderer in this run";
  // Without a shooter the call is skipped and the default reason stands; otherwise the shooter can
  // put its own in its place.
  if (shooter_ && shooter_(file, &why)) return {};
  return game::verbs::fail("no screenshot: " + why);
}

void Console::shot_after_command() {
  // Counted before the test below, so the numbers follow the commands, failed ones included, even
  // while no pictures are written.
  ++commands_;
  if (!shooter_ || shot_folder_.empty()) return;
  char name[32];
  // The third command gives /0003.png. Past 9999 the name just grows: a 32-bit count has at most
  // 10 digits, so 16 bytes with the end mark are enough.
  std::snprintf(name, sizeof name, "/%04d.png", commands_);
  std::string why;
  if (!shooter_(shot_folder_ + name, &why)) out_ << "error: no screenshot: " << why << "\n";
}

// Runs until the input ends or a command stops it. In interactive use the screen is shown before
// each prompt, so it reflects the command just run.
void Console::run(std::istream& in, bool interactive) {
  std::string line;
  if (interactive) out_ << look() << "> " << std::flush;
  while (std::getline(in, line)) {
    if (!execute(line)) return;
    if (interactive) out_ << look() << "> " << std::flush;
  }
}

}  // namespace frontend
