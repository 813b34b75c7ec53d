/*
 * Builds the event window with its leaderboard and reward panels, all hidden at first, and
 * switches them on and off. Opening the window or the leaderboard runs f_Reload, which shows the
 * figures at hand, asks the server and respawns the rows when the answer arrives. The panel
 * pointers stay null until the screen calls f_Build, and the toggles do nothing before that.
 */
#include "game/progression/global_events_manager.h"

#include "engine/engine.h"
#include "engine/loop/loop.h"
#include "engine/text/strings.h"
#include "engine/ui/widget.h"
#include "game/core/game_manager.h"
#include "game/core/screen.h"
#include "game/progression/global_event_ui.h"
#include "game/progression/server_progress.h"

namespace game {

GlobalEventsManager* GlobalEventsManager::m_Instance = nullptr;

GlobalEventsManager::GlobalEventsManager(engine::Engine& p_Engine, Game_Manager& p_Game, Server_Progress& p_Api,
                                         Screen& p_Ui, GlobalEventUI_Manager& p_Texts)
    : m_Pool(p_Engine, p_Api), engine_(p_Engine), game_(p_Game), api_(p_Api), texts_(p_Texts) {
  m_Instance = this;
  on_update_ = p_Engine.loop().on_update([this](float) {
    // Updates may come before f_Build, hence the null test first; a window hidden by a parent is
    // not refreshed either.
    if (m_Window && m_Window->active_in_hierarchy()) texts_.f_Refresh();
  });
  p_Ui.f_OnBuilt([this](engine::Widget& p_UI) { f_Build(p_UI); });
}

GlobalEventsManager::~GlobalEventsManager() {
  // A newer manager may have taken the pointer over, and its entry must survive this one's end.
  if (m_Instance == this) m_Instance = nullptr;
}

void GlobalEventsManager::f_Build(engine::Widget& p_UI) {
  const engine::Strings& s = engine_.strings();
  m_Window = &p_UI.add<engine::Panel>("GlobalEvent");
  m_Window->set_active(false);
  s.add_text(*m_Window, "Title", "Event", "Title");
  texts_.f_AddTexts(*m_Window);
  s.add_button(*m_Window, "LeaderboardButton", "Event", "Leaderboard", [this] { f_LeaderBoardOpen(); });
  s.add_button(*m_Window, "RewardButton", "Event", "Rewards", [this] { f_RewardOpen(); });
  s.add_button(*m_Window, "Close", "Labels", "Close", [this] { f_GlobalEvent(); });
  // Both inner panels are children of the window. Closing the window does not change their own
  // flags, so a leaderboard left open is still marked open next time.
  m_Leaderboard = &m_Window->add<engine::Panel>("Leaderboard");
  m_Leaderboard->set_active(false);
  texts_.f_AddTexts(*m_Leaderboard);
  m_Pool.f_Attach(m_Leaderboard->add<engine::Panel>("Rows"));
  s.add_button(*m_Leaderboard, "Close", "Labels", "Close", [this] { f_LeaderBoardOpen(); });
  m_Reward = &m_Window->add<engine::Panel>("Reward");
  m_Reward->set_active(false);
  s.add_text(*m_Reward, "Text", "Event", "RewardText");
  s.add_button(*m_Reward, "Close", "Labels", "Close", [this] { f_RewardOpen(); });
}

void GlobalEventsManager::f_GlobalEvent() {
  if (!m_Window) return;
  m_Window->set_active(!m_Window->active());
  // The flag is already flipped here, so this is the closing case, which needs neither the ESC
  // call nor a request.
  if (!m_Window->active()) return;
  game_.f_ESC(m_Window);
  f_Reload();
}

void GlobalEventsManager::f_Reload() {
  texts_.f_Refresh();
  // Set before the request, so that an answer delivered at once would still end with the flag
  // cleared.
  m_Reading = true;
  texts_.f_GetLeaderboard([this] {
    m_Reading = false;
    m_Pool.f_SpawnObj();
    texts_.f_Refresh();
  });
}

void GlobalEventsManager::f_LeaderBoardOpen() {
  if (!m_Leaderboard) return;
  m_Leaderboard->set_active(!m_Leaderboard->active());
  if (m_Leaderboard->active()) f_Reload();
}

void GlobalEventsManager::f_RewardOpen() {
  if (m_Reward) m_Reward->set_active(!m_Reward->active());
}

}  // namespace game
