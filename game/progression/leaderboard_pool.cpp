/*
 * Turns the downloaded leaderboard into pooled rows and supplies the rank and unit words.
 * f_SpawnObj hides every row, then f_Spawn takes the first hidden one for each entry and adds a
 * new one when none is left, so the pool grows to the longest list and never shrinks. f_Attach
 * must come first: f_SpawnObj checks for the list, while f_Spawn relies on it.
 */
#include "game/progression/leaderboard_pool.h"

#include "engine/engine.h"
#include "engine/text/strings.h"
#include "engine/ui/widget.h"
#include "game/progression/server_progress.h"

namespace game {

std::string rank_text(engine::Engine& p_Engine, int p_Rank) {
  if (p_Rank <= 0) return "";
  // The last two digits decide first: 112 ends in 2 but takes RankTh because of its 12, while 22
  // takes RankNd.
  const int last_two = p_Rank % 100, last = p_Rank % 10;
  const char* key = (last_two >= 11 && last_two <= 13) ? "RankTh"
                    : last == 1                        ? "RankSt"
                    : last == 2                        ? "RankNd"
                    : last == 3                        ? "RankRd"
                                                       : "RankTh";
  return p_Engine.strings().get("Event", key, {{"p", std::to_string(p_Rank)}});
}

std::string event_unit(engine::Engine& p_Engine, const std::string& p_EventId) {
  // Only the ids "1" to "5" have a unit word; the length test also guards the index against an
  // empty id.
  if (p_EventId.size() != 1 || p_EventId[0] < '1' || p_EventId[0] > '5') return "";
  return p_Engine.strings().get("Event", "Unit" + p_EventId);
}

Leaderboard_Gameobject::Leaderboard_Gameobject(engine::Widget& p_Root)
    : m_Root(p_Root),
      m_Pos(&p_Root.add<engine::Text>("Pos")),
      m_Name(&p_Root.add<engine::Text>("Name")),
      m_Score(&p_Root.add<engine::Text>("Score")) {}

void Leaderboard_Gameobject::f_Init(engine::Engine& p_Engine, int p_Pos, const std::string& p_Usernam, int p_Score,
                                    const std::string& p_Unit, bool p_Own) {
  m_Pos->text = rank_text(p_Engine, p_Pos);
  m_Name->text = p_Usernam;
  m_Score->text = std::to_string(p_Score) + (p_Unit.empty() ? "" : " " + p_Unit);
  m_Own = p_Own;
  // Both colours are written each time, because a reused row may have been the player's own
  // before.
  const engine::Color text = p_Own ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1};
  for (engine::Text* t : {m_Pos, m_Name, m_Score}) t->color = text;
}

void LeaderboardObjPool::f_SpawnObj() {
  if (!f_Check()) return;
  for (auto& row : m_Pool) row->m_Root.set_active(false);
  const auto& rows = api_.m_LeaderboardData.data.leaderboard;
  // The position is the place in the received list, so equal scores still get different ranks.
  for (size_t i = 0; i < rows.size(); ++i) f_Spawn(static_cast<int>(i) + 1, rows[i].username, rows[i].score);
}

void LeaderboardObjPool::f_Spawn(int p_Pos, const std::string& p_Username, int p_Score) {
  Leaderboard_Gameobject* row = nullptr;
  // Searching from the front after all rows were hidden puts entry 1 in the first row, so the
  // widgets keep the ranking's order.
  for (auto& r : m_Pool)
    if (!r->m_Root.active()) {
      row = r.get();
      break;
    }
  if (!row) {
    auto& root = m_List->add<engine::Panel>("Row" + std::to_string(m_Pool.size() + 1));
    m_Pool.push_back(std::make_unique<Leaderboard_Gameobject>(root));
    row = m_Pool.back().get();
  }
  const bool own = p_Username == api_.m_UserData.data.username;
  row->f_Init(engine_, p_Pos, p_Username, p_Score, event_unit(engine_, api_.m_EventDatas.data.id), own);
  row->m_Root.set_active(true);
}

}  // namespace game
