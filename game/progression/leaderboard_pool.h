#pragma once
// The rows of the event's leaderboard: one `Leaderboard_Gameobject` per entry, pooled; rows
// not in use stay hidden in the list.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Text;
class Widget;
}  // namespace engine

namespace game {

class Server_Progress;

// "1st", "2nd", "3rd", "4th" in the player's language; empty for rank 0.
std::string rank_text(engine::Engine& p_Engine, int p_Rank);
// The unit word of the event kind (its id), or empty.
std::string event_unit(engine::Engine& p_Engine, const std::string& p_EventId);

class Leaderboard_Gameobject {
 public:
  explicit Leaderboard_Gameobject(engine::Widget& p_Root);
  void f_Init(engine::Engine& p_Engine, int p_Pos, const std::string& p_Usernam, int p_Score, const std::string& p_Unit,
              bool p_Own);
  engine::Widget& m_Root;
  engine::Text* m_Pos;
  engine::Text* m_Name;
  engine::Text* m_Score;
  bool m_Own = false;  // the player's own row (its own bar picture)
};

class LeaderboardObjPool {
 public:
  LeaderboardObjPool(engine::Engine& p_Engine, Server_Progress& p_Api) : engine_(p_Engine), api_(p_Api) {}
  void f_Attach(engine::Widget& p_List) { m_List = &p_List; }
  // Every row back to the pool, then one row per leaderboard entry.
  void f_SpawnObj();
  void f_Spawn(int p_Pos, const std::string& p_Username, int p_Score);
  bool f_Check() const { return m_List != nullptr; }
  const std::vector<std::unique_ptr<Leaderboard_Gameobject>>& f_Pool() const { return m_Pool; }

 private:
  engine::Engine& engine_;
  Server_Progress& api_;
  engine::Widget* m_List = nullptr;
  std::vector<std::unique_ptr<Leaderboard_Gameobject>> m_Pool;
};

}  // namespace game
