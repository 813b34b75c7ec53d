#pragma once
// The text renderer: reads one command per line, answers on the output stream.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/verbs.h"

namespace engine {
class Engine;
class Widget;
}  // namespace engine
namespace game {
class World;
}

namespace frontend {

class Console {
 public:
  using Result = game::verbs::Result;
  using Args = game::verbs::Args;

  Console(engine::Engine& engine, game::World& world, std::ostream& out);

  // Runs one command line and prints its answer. False once the run should end (quit,
  // or the game quit).
  bool execute(const std::string& line);
  // Runs one command line cut into words and returns its answer unprinted.
  Result call(const game::verbs::Line& line);
  // Reads commands until end of input or quit. With `interactive` it prompts and shows
  // `look` after each command.
  void run(std::istream& in, bool interactive);
  bool quit() const { return quit_; }

  // Runs the game for `seconds` of game time in frames; while the application is paused
  // only the clock moves on.
  void wait(double seconds);
  // Runs the game until nothing the session sent to the server waits for its answer and no
  // new request starts for a few frames; false when the server keeps it waiting longer than
  // `limit_seconds` of real time (a server that never answers).
  bool settle(double limit_seconds);

  // The visible widgets, one per line with their paths.
  std::string look() const;
  // Every command with its usage line and help, one per line.
  std::string help() const;

  // Renders the current screen to a PNG file; false with a message when it cannot.
  using Shooter = std::function<bool(const std::string& file, std::string* error)>;
  // Enables `shot FILE`; with a folder, the screen after every command is also written
  // there as NNNN.png (the command's number).
  void set_shooter(Shooter shooter, std::string folder = {});

 private:
  void add_builtins();
  const game::verbs::Verb* find(const std::string& name) const;
  Result type(const std::string& path, const std::string& text);
  engine::Widget* find_button(const std::string& target, std::string* why) const;
  Result shot(const std::string& file);
  void shot_after_command();

  engine::Engine& engine_;
  game::World& world_;
  std::ostream& out_;
  game::verbs::Table builtins_;  // the console's own commands, before the session's verbs
  bool quit_ = false;
  Shooter shooter_;
  std::string shot_folder_;
  int commands_ = 0;
};

// Splits a command line into words; "double quotes" group words.
std::vector<std::string> split_words(const std::string& line);

}  // namespace frontend
