#include "game/persistence/save_manager.h"

#include "game/core/player_data.h"

namespace game {

SaveManager* SaveManager::m_Instance = nullptr;

SaveManager::SaveManager(World& world) : world_(world) { m_Instance = this; }

SaveManager::~SaveManager() {
  if (m_Instance == this) m_Instance = nullptr;
}

bool SaveManager::f_Blocked() const { return Player_Data::m_Instance && Player_Data::m_Instance->m_FirstLogin; }

void SaveManager::f_Announce(const char* p_Type) {
  if (m_OnSave) m_OnSave(p_Type);
}

void SaveManager::f_SaveFarm() {
  if (!f_Blocked()) f_Announce("save_farming");
}
void SaveManager::f_SaveBreeding() {
  if (!f_Blocked()) f_Announce("save_breeding");
}
void SaveManager::f_SaveProgress() {
  if (!f_Blocked()) f_Announce("save_progress");
}
void SaveManager::f_SaveMarket() {
  if (!f_Blocked()) f_Announce("save_market");
}
void SaveManager::f_SaveExtra() {
  if (!f_Blocked()) f_Announce("save_extra");
}
void SaveManager::f_SaveByJSON() { f_Announce("local"); }
void SaveManager::f_SaveOnline(int) {
  if (!f_Blocked()) f_Announce("save_data");
}
void SaveManager::f_LoadTime() {}

}  // namespace game
