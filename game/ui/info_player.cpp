/*
 * Builds one tool's information label and fills it from the tool tables in the player state. The
 * constructor copies the table for its tool id, and f_ToolInfo later looks up that copy at the
 * tool's current level, so a level change shows at the next call. The button takes a separate
 * path, handing the stored id to the account page.
 */
#include "game/ui/info_player.h"

#include <cstdio>
#include <string>

#include "engine/text/strings.h"
#include "engine/ui/widget.h"
#include "game/core/player_data.h"
#include "game/ui/account.h"

namespace game {

namespace {

constexpr const char* kTable = "Account";

// A level outside the table shows "-" instead of reading past it.
template <class T>
const T* at_level(const std::vector<T>& table, const std::vector<int32_t>& levels, int tool) {
  if (tool < 0 || tool >= static_cast<int>(levels.size())) return nullptr;
  const int level = levels[static_cast<size_t>(tool)];
  // Two lookups in a row: the tool picks a level, then the level picks the entry. With levels {0,
  // 2}, tool 1 reads entry 2 and needs a table of at least three.
  return level >= 0 && level < static_cast<int>(table.size()) ? &table[static_cast<size_t>(level)] : nullptr;
}

std::string number(float v) {
  char b[32];
  // %g drops trailing zeros, so 3.0 prints as "3" and 2.5 as "2.5".
  std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
  return b;
}

}  // namespace

InfoPlayer::InfoPlayer(const engine::Strings& strings, const Player_Data& player, Account& account,
                       engine::Button& p_Button, int p_IdInfo)
    : m_btnInfo(&p_Button), m_IdInfo(p_IdInfo), strings_(strings), player_(player), account_(account) {
  // Slot 2 is null because fishing keeps pairs of floats, which go to m_DataVector instead.
  const std::vector<int32_t>* tables[kTools] = {&player.m_InfoMiningTool, &player.m_InfoCarpantryTool, nullptr,
                                                &player.m_InfoFarminTool, &player.m_InfoBreedingTool};
  if (p_IdInfo >= 0 && p_IdInfo < kTools && tables[p_IdInfo]) m_Data = *tables[p_IdInfo];
  if (p_IdInfo == 2) m_DataVector = player.m_InfoFishingTool;
  m_Texe = &p_Button.add<engine::Text>("Info");
  p_Button.on_click = [this] { f_SkillInfo(m_IdInfo); };
}

void InfoPlayer::f_ToolInfo(int p_Index) {
  if (p_Index < 0 || p_Index >= kTools) return;
  const auto& levels = player_.m_LevelTool;
  const std::string key = "Info" + std::to_string(p_Index);
  if (p_Index == 2) {
    const auto* range = at_level(m_DataVector, levels, p_Index);
    m_Texe->args = {{"p", range ? number(range->first) : "-"}, {"p1", range ? number(range->second) : "-"}};
    strings_.bind(*m_Texe, kTable, key);
  } else {
    const auto* value = at_level(m_Data, levels, p_Index);
    m_Texe->args = {{"p", value ? std::to_string(*value) : "-"}};
    // A missing entry counts as 0 when the counted form of the text is chosen.
    strings_.bind(*m_Texe, kTable, strings_.counted(kTable, key, value ? *value : 0));
  }
}

void InfoPlayer::f_SkillInfo(int p_Index) { account_.f_InfoSkill(p_Index); }

}  // namespace game
