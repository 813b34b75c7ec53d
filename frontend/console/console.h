#pragma once
// The text renderer: reads one command per line, answers on the output stream.
#include <iosfwd>
#include <string>
#include <vector>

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
  static constexpr float kFrame = 1.0f / 60.0f;

  Console(engine::Engine& engine, game::World& world, std::ostream& out);

  // Runs one command line. False once the run should end (quit, or the game quit).
  bool execute(const std::string& line);
  // Reads commands until end of input or quit. With `interactive` it prompts and shows
  // `look` after each command.
  void run(std::istream& in, bool interactive);

  // The visible widgets, one per line with their paths.
  std::string look() const;

 private:
  bool dispatch(const std::string& cmd, const std::vector<std::string>& args, const std::string& rest);
  void wait(double seconds);
  void one_frame();
  void help();
  void error(const std::string& message);
  engine::Widget* find_button(const std::string& target, std::string* why) const;

  engine::Engine& engine_;
  game::World& world_;
  std::ostream& out_;
};

// Splits a command line into words; "double quotes" group words.
std::vector<std::string> split_words(const std::string& line);

}  // namespace frontend
