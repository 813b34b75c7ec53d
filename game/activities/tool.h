#pragma once
// A gathering tool: its effect is a buff by tool level.
#include <string>
#include <vector>

#include "game/activities/buff.h"

namespace game {

class Buff_Manager;

class Tool_Class {
 public:
  static constexpr int kMaxLevel = 4;
  virtual ~Tool_Class() = default;

  std::string m_ToolsID;
  const BuffDebuff_Scriptable* m_ToolsBuff = nullptr;
  std::vector<float> m_RequiredGold;
  int m_Level = 0;  // 0 to 4; a tool at level n has its buff at level index n - 1

  // Applies the buff at the current level index through the buffs given, then goes one level up.
  virtual void f_Upgrade(Buff_Manager& p_Buffs);
};

}  // namespace game

namespace game {

// Resets every tool to level 0 (applied buffs stay and are updated in place), then
// upgrades each tool of level 3 or less `p_Times` times: tools end at min(p_Times, 4).
void init_tools(std::vector<Tool_Class>& p_Tools, int p_Times, Buff_Manager& p_Buffs);

}  // namespace game
