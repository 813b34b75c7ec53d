#pragma once
// The texts of the global event's window: progress of the shared goal, the player's name,
// points and position, the goal line and the time left; refreshed every frame while shown.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Text;
class Widget;
}  // namespace engine

namespace game {

class Server_Progress;

class GlobalEventUI_Manager {
 public:
  GlobalEventUI_Manager(engine::Engine& p_Engine, Server_Progress& p_Api);
  // Adds the texts of one panel (main or leaderboard) to `p_Panel`.
  void f_AddTexts(engine::Widget& p_Panel);
  // Asks the server for the leaderboard (then `p_Rows`) and for the player's score.
  void f_GetLeaderboard(std::function<void()> p_Rows);
  // Writes the current figures into every text added.
  void f_Refresh();
  std::string f_TimeLeft() const;

 private:
  struct Texts {
    engine::Text *progress, *name, *points, *position, *goal, *time;
  };
  engine::Engine& engine_;
  Server_Progress& api_;
  std::vector<Texts> m_Texts;
};

}  // namespace game
