// The main menu's loading screen once the server has answered the start-up reads.
#include "engine/engine.h"
#include "game/server/api_manager.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"

namespace game {

// Either widget may be missing; the other is still updated.
void UI_Manager::f_LoadStep(float p_Bar, const char* p_Key) {
  if (m_LoadingBar) m_LoadingBar->value = p_Bar;
  if (m_LoadingText) world_.engine().strings().bind(*m_LoadingText, "Etc", p_Key);
}

// Each early return leaves the bar where it stopped: a banned account stays at 0.2, and an empty
// server version, taken as a failed connection, at 0.4.
void UI_Manager::f_NewMainMenuScreen() {
  const API_Manager* api = &api_;
  if (!m_UIRoot) return;
  f_LoadStep(0.2f, "Load2");
  if (api->m_UserData.data.is_banned == 1) {
    if (m_BannedPanel) m_BannedPanel->set_active(true);
    return;
  }
  f_LoadStep(0.4f, "Load3");
  if (api->m_Version.version.empty()) {
    if (m_BadConnection) m_BadConnection->set_active(true);
    return;
  }
  f_LoadStep(0.6f, "Load4");
  f_LoadStep(0.8f, "Load5");
  f_CheckVersion(api->m_Version.version);
  f_LoadStep(0.9f, "Load6");
}

void UI_Manager::f_CheckVersion(const std::string& p_ServerVersion) {
  if (!m_UpdateText || !m_UpdatePanel) return;
  const std::string& app = world_.settings().app_version;
  m_UpdateText->args["p"] = "<br>current version: " + app + "<br>server version: " + p_ServerVersion;
  world_.engine().strings().bind(*m_UpdateText, "Etc", "Update");
  // Plain text inequality: 1.2 and 1.2.0 count as different, and an app newer than the server's
  // version opens the panel too. An empty server version leaves it alone.
  if (!p_ServerVersion.empty() && p_ServerVersion != app) m_UpdatePanel->set_active(true);
}

}  // namespace game
