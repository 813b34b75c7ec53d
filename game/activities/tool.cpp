#include "game/activities/tool.h"

#include "game/activities/buff_manager.h"

namespace game {

void Tool_Class::f_Upgrade(Buff_Manager& p_Buffs) {
  if (m_ToolsBuff) p_Buffs.f_ApplyBuff(*m_ToolsBuff, m_Level);
  ++m_Level;
}

}  // namespace game

namespace game {

void init_tools(std::vector<Tool_Class>& p_Tools, int p_Times, Buff_Manager& p_Buffs) {
  for (auto& tool : p_Tools) tool.m_Level = 0;
  for (int i = 0; i < p_Times; ++i) {
    bool any = false;
    for (auto& tool : p_Tools) {
      if (tool.m_Level <= Tool_Class::kMaxLevel - 1) {
        tool.f_Upgrade(p_Buffs);
        any = true;
      }
    }
    if (!any) break;  // every tool is at the top; further rounds change nothing
  }
}

}  // namespace game
