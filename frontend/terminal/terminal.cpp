/*
 * Runs the game inside a full-screen curses view. The loop in run() waits for a key no longer than
 * until the next frame is due, handles the keys already queued, steps the game by the frames owed
 * and redraws. Keys edit the prompt line, and submit() turns it into a console command whose
 * answer is drawn above the prompt or as a page over the game. Drawing also feeds back into input:
 * draw_rows() stores the paths that typed numbers refer to and brings scroll_ back into range, so
 * key handling relies on the last screen drawn.
 */
#include "frontend/terminal/terminal.h"

#include <clocale>
#include <chrono>
#include <cmath>
#include <cwchar>
#include <array>
#include <sstream>

#include "engine/device/quit_signal.h"
#include "engine/engine.h"
#include "frontend/console/console.h"
#include "frontend/terminal/screen.h"
#include "game/verbs.h"
#include "game/world.h"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace frontend {

namespace terminal {

// Whole frames are taken out of the owed time and the rest is kept for the next call: with a frame
// of 0.02 s, 0.05 s owed gives 2 frames and leaves 0.01 s. The 1e-6 counts a frame that rounding
// left a hair short, so owed_ may end slightly below zero.
int Pacer::advance(double elapsed) {
  owed_ = std::min(owed_ + std::max(elapsed, 0.0), kMaxCatchUp);
  const int frames = static_cast<int>(owed_ / game::verbs::kFrame + 1e-6);
  owed_ -= frames * static_cast<double>(game::verbs::kFrame);
  return frames;
}

// Measured from the last advance(); time that has passed since then is not taken off.
double Pacer::until_next() const { return std::max(0.0, game::verbs::kFrame - owed_); }

// Appends the character's UTF-8 bytes, six payload bits to each continuation byte: U+20AC becomes
// E2 82 AC. Values from 0x110000 up add nothing.
void LineEditor::insert(char32_t c) {
  if (c < 0x80) {
    text_ += static_cast<char>(c);
  } else if (c < 0x800) {
    text_ += static_cast<char>(0xC0 | (c >> 6));
    text_ += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    if (c >= 0xD800 && c <= 0xDFFF) return;  // a lone surrogate is no character
    text_ += static_cast<char>(0xE0 | (c >> 12));
    text_ += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text_ += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    text_ += static_cast<char>(0xF0 | (c >> 18));
    text_ += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text_ += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text_ += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Continuation bytes (10xxxxxx) go first, then the byte that led them, so a whole character
// disappears at once.
void LineEditor::erase_last() {
  while (!text_.empty() && (static_cast<unsigned char>(text_.back()) & 0xC0) == 0x80) text_.pop_back();
  if (!text_.empty()) text_.pop_back();
}

std::string LineEditor::take() {
  std::string t = std::move(text_);
  // A moved-from string has an unspecified value, so it is emptied explicitly.
  text_.clear();
  // Empty lines and a repeat of the newest entry are not stored; either way browsing restarts
  // after the newest one.
  if (!t.empty() && (history_.empty() || history_.back() != t)) history_.push_back(t);
  at_ = history_.size();
  return t;
}

// The recalled entry replaces what was being typed, which is not kept.
void LineEditor::history_back() {
  if (at_ == 0) return;
  text_ = history_[--at_];
}

// A step past the newest entry gives an empty line; when already there, the typed text stays.
void LineEditor::history_forward() {
  if (at_ >= history_.size()) return;
  ++at_;
  text_ = at_ < history_.size() ? history_[at_] : std::string();
}

}  // namespace terminal

namespace {

using terminal::Row;
using terminal::Span;
using terminal::Style;

// The curses screen for as long as it lives; the terminal is restored even on an exception.
class CursesScreen {
 public:
  CursesScreen() {
    // Must come before newterm(): curses and mbrtowc() take the character encoding from the
    // locale.
    std::setlocale(LC_ALL, "");
    // Unlike initscr(), newterm() returns null on failure instead of ending the program.
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) return;
    // A terminal that cannot place the cursor (TERM=dumb) cannot hold the view.
    const char* cup = tigetstr(const_cast<char*>("cup"));
    if (!cup || cup == reinterpret_cast<char*>(-1)) {
      endwin();
      delscreen(screen_);
      screen_ = nullptr;
      return;
    }
    cbreak();
    noecho();
    // Return then arrives as '\r', not translated to '\n'; key() accepts both.
    nonl();
    keypad(stdscr, TRUE);
    // Milliseconds curses waits after an Escape byte to tell the key itself from the start of a
    // key sequence.
    set_escdelay(25);
    curs_set(1);
    if (has_colors()) {
      start_color();
      use_default_colors();
      // Pair numbers equal the curses colour numbers, which lets colour_pair() return a colour as
      // a pair; -1 keeps the terminal's own background.
      for (short c = 1; c < 8; ++c) init_pair(c, c, -1);
    }
  }
  ~CursesScreen() {
    if (!screen_) return;
    endwin();
    delscreen(screen_);
  }
  bool ok() const { return screen_ != nullptr; }

 private:
  SCREEN* screen_ = nullptr;
};

// The nearest of the terminal's eight colours.
short colour_pair(const rich_text::Colour& c) {
  // Each channel becomes one bit, and red, green and blue are 1, 2 and 4 in curses: (200, 180, 40)
  // gives 1 + 2 = 3, yellow.
  const short r = c.r > 127, g = c.g > 127, b = c.b > 127;
  const short index = static_cast<short>(r * COLOR_RED + g * COLOR_GREEN + b * COLOR_BLUE);
  return index == 0 || index == 7 ? 0 : index;  // black and white draw in the default colour
}

attr_t attributes(const Span& s) {
  attr_t a = A_NORMAL;
  if (s.style == Style::Button) a |= A_BOLD;
  if (s.style == Style::Disabled) a |= A_DIM;
  if (s.style == Style::Input) a |= A_UNDERLINE;
  if (s.colour && has_colors()) a |= COLOR_PAIR(colour_pair(*s.colour));
  return a;
}

// Writes UTF-8 text at the cursor, one character at a time, up to the right edge.
void put(const std::string& text, attr_t a) {
  attrset(a);
  std::mbstate_t state{};
  const char* p = text.data();
  const char* end = p + text.size();
  // Stops before the last column, where a character would push the cursor to the next line. Asking
  // curses for the column also accounts for wide characters.
  while (p < end && getcurx(stdscr) < COLS - 1) {
    wchar_t wc = 0;
    const size_t n = std::mbrtowc(&wc, p, static_cast<size_t>(end - p), &state);
    // Invalid (-1) and cut-off (-2) sequences show as one '?' a byte; the state is reset because
    // it is no longer usable after an error.
    if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
      addch('?');
      state = {};
      ++p;
      continue;
    }
    const wchar_t s[2] = {wc, 0};
    addnwstr(s, 1);
    // A NUL converts with length 0 and would otherwise hold the loop in place.
    p += n == 0 ? 1 : n;
  }
  attrset(A_NORMAL);
}

// Gives at least one line, even for an empty text.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  if (out.empty()) out.push_back(text);
  return out;
}

constexpr size_t kShortAnswer = 3;  // longer answers open as a page over the game

}  // namespace

// The sink is declared before the console in the class, so it is created first and destroyed last.
Terminal::Terminal(engine::Engine& engine, game::World& world)
    : engine_(engine),
      world_(world),
      sink_(std::make_unique<std::ostringstream>()),
      console_(std::make_unique<Console>(engine, world, *sink_)) {}

// Defined here because the unique_ptr needs the complete Console type, which the header only
// declares.
Terminal::~Terminal() = default;

bool Terminal::run() {
  CursesScreen screen;
  if (!screen.ok()) return false;
  terminal::Pacer pacer;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!stop_ && !engine::quit_signalled() && !engine_.device().quit_requested) {
    // At least 1 ms, since a remainder such as 0.0004 s would round to 0 and make the loop spin.
    timeout(std::max(1, static_cast<int>(pacer.until_next() * 1000)));
    wint_t ch = 0;
    for (int kind = get_wch(&ch); kind != ERR && !stop_; kind = get_wch(&ch)) {
      key(kind, static_cast<unsigned>(ch));
      // Only the first read waits; the others just drain the queue until ERR.
      timeout(0);
    }
    // Taken after the keys, so time spent in a command counts as elapsed, up to the pacer's limit.
    const auto now = Clock::now();
    step_frames(pacer.advance(std::chrono::duration<double>(now - last).count()));
    last = now;
    draw();
  }
  return true;
}

void Terminal::step_frames(int frames) {
  for (int i = 0; i < frames && !engine_.device().quit_requested; ++i) console_->wait(game::verbs::kFrame);
}

// Function keys and characters share numbers, so the kind has to be checked first: 263 is
// KEY_BACKSPACE as a key code but U+0107 as a character.
void Terminal::key(int kind, unsigned code) {
  if (kind == KEY_CODE_YES) {
    switch (code) {
      case KEY_ENTER: submit(); break;
      case KEY_BACKSPACE: line_.erase_last(); break;
      case KEY_UP: line_.history_back(); break;
      case KEY_DOWN: line_.history_forward(); break;
      case KEY_PPAGE: scroll_ = std::max(0, scroll_ - std::max(1, LINES / 2)); break;
      // No upper limit here, as the number of lines is known only in draw_rows(), which clamps.
      case KEY_NPAGE: scroll_ += std::max(1, LINES / 2); break;
      default: break;
    }
    return;
  }
  switch (code) {
    case '\r':
    case '\n': submit(); return;
    case 127:
    case 8: line_.erase_last(); return;
    case 4:  // Ctrl-D on an empty line ends the run
      if (line_.text().empty()) stop_ = true;
      return;
    case 21: line_.clear(); return;  // Ctrl-U
    case 27:
      // Escape undoes one thing at a time: the page, then the typed line, and only then does it
      // reach the game.
      if (page_) page_ = false, scroll_ = 0;
      else if (!line_.text().empty()) line_.clear();
      else console_->call(game::verbs::Line("key Escape"));
      return;
    default:
      if (code >= 32) line_.insert(static_cast<char32_t>(code));
  }
}

void Terminal::submit() {
  const std::string text = line_.take();
  if (text.empty()) {
    page_ = false;
    scroll_ = 0;
    return;
  }
  game::verbs::Line line(text);
  if (line.words.empty()) return;
  // A number names what the screen numbered: alone it taps, with a text it types into a field.
  const auto n = game::verbs::number(line.words[0]);
  // While a page is open buttons_ is empty, so any number is refused and the page closes.
  if (n && (*n < 1 || *n > static_cast<int>(buttons_.size()))) {
    answer_ = {{engine_.strings().get("Terminal", "NoNumber", {{"p", line.words[0]}})}, true};
    page_ = false;
    return;
  }
  if (n) {
    const std::string& path = buttons_[static_cast<size_t>(*n - 1)];
    const bool field = dynamic_cast<engine::InputField*>(engine_.stage().find(path)) != nullptr;
    // For a field, "3 Anna" becomes type "path" Anna, and "3" alone types an empty text. A number
    // with more words for another widget goes to the console as typed.
    if (field) line = game::verbs::Line("type \"" + path + "\" " + (line.words.size() > 1 ? line.rest[1] : ""));
    else if (line.words.size() == 1) line = game::verbs::Line("tap \"" + path + "\"");
  }
  const game::verbs::Result r = console_->call(line);
  answer_.error = !r.ok;
  answer_.lines = split_lines(r.message.empty() ? "ok" : r.message);
  page_ = answer_.lines.size() > kShortAnswer;
  scroll_ = 0;
  if (console_->quit()) stop_ = true;
}

void Terminal::draw_rows(const terminal::Screen& screen, int top, int bottom) {
  const size_t width = static_cast<size_t>(std::max(COLS - 1, 10));
  std::vector<std::vector<Span>> lines;
  buttons_.clear();
  if (page_) {
    for (const auto& l : answer_.lines) lines.push_back({Span{l, std::nullopt, Style::Plain}});
  } else {
    buttons_ = screen.buttons;
    for (const Row& row : screen.body)
      for (auto& l : terminal::wrap(row, width)) {
        // wrap() leaves the indent out, so each wrapped line gets it here.
        if (row.indent > 0) l.insert(l.begin(), Span{std::string(static_cast<size_t>(row.indent) * 2, ' '), {}, Style::Plain});
        lines.push_back(std::move(l));
      }
  }
  const int room = bottom - top;
  // 50 lines in 20 rows allow a scroll of 0 to 30; with fewer lines than rows it is 0.
  scroll_ = std::clamp(scroll_, 0, std::max(0, static_cast<int>(lines.size()) - room));
  for (int y = top; y < bottom; ++y) {
    const size_t i = static_cast<size_t>(scroll_ + y - top);
    if (i >= lines.size()) break;
    move(y, 0);
    for (const Span& s : lines[i]) put(s.text, attributes(s));
  }
}

void Terminal::draw() {
  erase();
  const terminal::Screen screen = terminal::build_screen(engine_);
  move(0, 0);
  attrset(A_REVERSE);
  // hline() leaves the cursor where it was, so the status text starts at column 0 over the bar.
  hline(' ', COLS);
  for (const Span& s : screen.status.spans) put(s.text, A_REVERSE | A_BOLD);
  const int answer_rows = page_ ? 0 : static_cast<int>(std::min(answer_.lines.size(), kShortAnswer));
  // Rows are counted from the bottom: with 24 rows and 2 answer lines the prompt is row 23, the
  // hint 22, the answer 20 and 21, and the body 1 to 19.
  const int prompt = LINES - 1, hint = LINES - 2, answers_top = hint - answer_rows;
  draw_rows(screen, 1, std::max(1, answers_top));
  for (int i = 0; i < answer_rows; ++i) {
    move(answers_top + i, 0);
    const attr_t a = answer_.error && has_colors() ? COLOR_PAIR(COLOR_RED) : A_NORMAL;
    put(answer_.lines[static_cast<size_t>(i)], a);
  }
  move(hint, 0);
  put(engine_.strings().get("Terminal", page_ ? "Answer" : "Hint"), A_DIM);
  move(prompt, 0);
  // Drawn last so that the visible cursor rests after the typed text.
  put("> " + line_.text(), A_NORMAL);
  refresh();
}

}  // namespace frontend
