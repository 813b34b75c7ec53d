/*
 * Fills the event window's texts from the data the server object holds. Each f_AddTexts call
 * creates one set of six texts in a panel and remembers it, and f_Refresh writes the same figures
 * into every set. f_GetLeaderboard only starts the requests; it writes no text itself, so a
 * refresh has to follow the answer.
 */
#include "game/progression/global_event_ui.h"

#include <algorithm>
#include <chrono>

#include "engine/engine.h"
#include "engine/text/strings.h"
#include "engine/ui/widget.h"
#include "game/progression/leaderboard_pool.h"
#include "game/progression/server_progress.h"

namespace game {

GlobalEventUI_Manager::GlobalEventUI_Manager(engine::Engine& p_Engine, Server_Progress& p_Api)
    : engine_(p_Engine), api_(p_Api) {}

void GlobalEventUI_Manager::f_AddTexts(engine::Widget& p_Panel) {
  auto text = [&p_Panel](const char* name) { return &p_Panel.add<engine::Text>(name); };
  m_Texts.push_back({text("Progress"), text("Name"), text("Points"), text("Position"), text("Goal"), text("TimeLeft")});
}

void GlobalEventUI_Manager::f_GetLeaderboard(std::function<void()> p_Rows) {
  api_.f_GetLeaderboard(std::move(p_Rows));
  api_.f_GetUserScore();
}

std::string GlobalEventUI_Manager::f_TimeLeft() const {
  using namespace std::chrono;
  // A finish time already past is raised to zero, so the parts below are never negative.
  const auto left = std::max(milliseconds(0), duration_cast<milliseconds>(api_.m_EventFinishTime - engine_.clock().now()));
  const auto s = duration_cast<seconds>(left).count();
  // Days are the whole count and the others are remainders: 93784 s gives d=1, h=2, m=3, s=4.
  return engine_.strings().get("Event", "TimeLeft",
                               {{"d", std::to_string(s / 86400)}, {"h", std::to_string(s / 3600 % 24)},
                                {"m", std::to_string(s / 60 % 60)}, {"s", std::to_string(s % 60)}});
}

void GlobalEventUI_Manager::f_Refresh() {
  const auto& event = api_.m_EventDatas.data;
  const auto& own = api_.m_UserLeaderboardData;
  const std::string unit = event_unit(engine_, event.id);
  const std::string goal = std::to_string(event.goal) + (unit.empty() ? "" : " " + unit);
  for (const Texts& t : m_Texts) {
    t.progress->text = std::to_string(event.counter) + "/" + std::to_string(event.goal);
    t.name->text = api_.m_UserData.data.username;
    t.points->text = std::to_string(own.score);
    t.position->text = rank_text(engine_, own.rank);
    t.goal->text = engine_.strings().get("Event", "Goal", {{"p", event.name}, {"p1", goal}});
    t.time->text = f_TimeLeft();
  }
}

}  // namespace game
