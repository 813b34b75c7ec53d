#include "game/progression/quest_manager.h"

namespace game {

Quest_Manager* Quest_Manager::m_Instance = nullptr;

Quest_Manager::Quest_Manager(World& world) : world_(world) { m_Instance = this; }

Quest_Manager::~Quest_Manager() {
  if (m_Instance == this) m_Instance = nullptr;
}

void Quest_Manager::f_CheckQuestIsDone(e_Goaltype p_Type, float m_Amount, const std::string& p_Name, int p_QuestNomber) {
  if (m_OnReport) m_OnReport(p_Type, m_Amount, p_Name, p_QuestNomber);
}

}  // namespace game
