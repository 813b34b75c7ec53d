#pragma once
// The global event's window: the main panel with the shared goal and the player's standing,
// the leaderboard panel with its pooled rows, and the reward panel.
#include "engine/loop/connection.h"
#include "game/progression/leaderboard_pool.h"

namespace engine {
class Engine;
class Widget;
}  // namespace engine

namespace game {

class Server_Progress;
class Game_Manager;
class GlobalEventUI_Manager;
class Screen;

class GlobalEventsManager {
 public:
  static GlobalEventsManager* m_Instance;
  GlobalEventsManager(engine::Engine& p_Engine, Game_Manager& p_Game, Server_Progress& p_Api, Screen& p_Ui,
                      GlobalEventUI_Manager& p_Texts);
  ~GlobalEventsManager();
  GlobalEventsManager(const GlobalEventsManager&) = delete;
  GlobalEventsManager& operator=(const GlobalEventsManager&) = delete;

  // Toggles the window; opened, it asks the server for the leaderboard and the own score.
  void f_GlobalEvent();
  void f_LeaderBoardOpen();
  void f_RewardOpen();
  // Asks the server for the leaderboard and the own score again; the rows follow the answer.
  void f_Reload();

  engine::Widget* m_Window = nullptr;
  engine::Widget* m_Leaderboard = nullptr;
  engine::Widget* m_Reward = nullptr;
  LeaderboardObjPool m_Pool;
  bool m_Reading = false;  // the leaderboard was asked for and has not arrived

 private:
  void f_Build(engine::Widget& p_UI);
  engine::Engine& engine_;
  Game_Manager& game_;
  Server_Progress& api_;
  GlobalEventUI_Manager& texts_;
  engine::Connection on_update_;  // the texts follow every frame while the window shows
};

}  // namespace game
