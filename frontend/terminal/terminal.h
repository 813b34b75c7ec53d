#pragma once
// The real-time text front end: a full-screen curses view of the widget tree that runs the
// game loop at its own pace, redraws as the screen changes and takes commands (the
// console's language) on a prompt line without stopping the game.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}
namespace game {
class World;
}

namespace frontend {

class Console;

namespace terminal {

struct Screen;

// Turns elapsed wall time into whole frames of the fixed pace. A long stall (the process
// suspended, a slow command) is not caught up beyond `kMaxCatchUp` seconds.
class Pacer {
 public:
  static constexpr double kMaxCatchUp = 0.25;
  // The frames due after `elapsed` more seconds.
  int advance(double elapsed);
  // Seconds until the next frame is due.
  double until_next() const;

 private:
  double owed_ = 0;
};

// A command line being typed: UTF-8 text, edited by whole characters, with a history.
class LineEditor {
 public:
  void insert(char32_t c);
  void erase_last();
  void clear() { text_.clear(); }
  // The line, now taken: kept in the history and cleared.
  std::string take();
  void history_back();
  void history_forward();
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::vector<std::string> history_;
  size_t at_ = 0;  // position in the history while browsing (history_.size(): the new line)
};

}  // namespace terminal

class Terminal {
 public:
  Terminal(engine::Engine& engine, game::World& world);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Runs until the player quits (`quit`, Ctrl-D on an empty line), a quit signal arrives
  // (SIGINT, SIGTERM once the program installed them), or the game asks to quit. The terminal is restored before it returns. False,
  // having run nothing, when the terminal cannot hold a full-screen view (no terminal
  // type, not a terminal).
  bool run();

 private:
  struct Answer {
    std::vector<std::string> lines;
    bool error = false;
  };
  void key(int kind, unsigned code);
  void submit();
  void step_frames(int frames);
  void draw();
  void draw_rows(const terminal::Screen& screen, int top, int bottom);

  engine::Engine& engine_;
  game::World& world_;
  std::unique_ptr<std::ostringstream> sink_;  // the console prints nothing here: answers are drawn
  std::unique_ptr<Console> console_;
  terminal::LineEditor line_;
  std::vector<std::string> buttons_;  // the numbered buttons of the last screen drawn, by path
  Answer answer_;
  bool page_ = false;  // a long answer covers the game view until dismissed
  int scroll_ = 0;
  bool stop_ = false;
};

}  // namespace frontend
