#pragma once
// The account page (interface tab 3): the user name, the four masteries with their levels
// and experience, each tool's level, and on request one tool's stats and skills.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/ui/widget.h"

namespace engine {
class Engine;
}

namespace game {

class API_Manager;
class InfoPlayer;
class Game_Manager;
class Player_Data;
class UI_Manager;

class Account {
 public:
  static Account* m_Instance;
  static constexpr int kTabIndex = 3;
  static constexpr int kToolCount = 6;  // 0 mining, 1 carpentry, 2 fishing, 3 farming, 4 breeding, 5 node

  Account(engine::Engine& engine, Game_Manager& game, Player_Data& player, API_Manager& api, UI_Manager& ui);
  ~Account();
  Account(const Account&) = delete;
  Account& operator=(const Account&) = delete;

  // One row per mastery, in the player state's order: mining, carpentry, farming, fishing.
  struct MasteryRow {
    engine::Slider* level_bar = nullptr;
    engine::Text* level = nullptr;
    engine::Text* exp = nullptr;
    engine::Button* info = nullptr;  // m_BtnInfo: shown from mastery level 1
  };
  engine::Panel* m_Root = nullptr;  // "UI/Account"
  std::array<MasteryRow, 4> m_Masteries{};
  std::array<engine::Text*, kToolCount> m_ToolLevel{};
  // Each tool's picture at its level, from its authored picture list (scene values
  // "account_tool_pictures", in the tool order).
  std::array<engine::Image*, kToolCount> m_ToolImage{};
  std::array<std::vector<std::string>, kToolCount> m_ToolPictures;
  // The information labels of the tools that have a figure (all but the mining node).
  std::vector<std::unique_ptr<InfoPlayer>> m_InfoPlayers;
  engine::Text* m_PlayerLevel = nullptr;  // the user name
  engine::Panel* m_Skill = nullptr;       // the tool detail panel
  engine::Text *m_Title = nullptr, *m_Status = nullptr, *m_Active = nullptr, *m_Passive = nullptr;
  std::vector<int32_t> m_CurrPlayerLevel = std::vector<int32_t>(4, 0);

  void f_PlayerInfo();
  void f_LevelPlayer();
  int f_LevelTool(int p_Index) const;
  void f_BtnInfo();
  void f_InfoSkill(int p_Index);

 private:
  void f_Build(engine::Widget& ui);
  void f_BuildMasteries(engine::Panel& root);
  void f_BuildTools(engine::Panel& root);
  void f_BuildDetail(engine::Panel& root);
  void f_FillSkills(int p_Index);
  void f_ShowTools();
  void f_ClearElements();
  engine::Engine& engine_;
  Game_Manager& game_;
  Player_Data& player_;
  API_Manager& api_;
  UI_Manager& ui_;
  engine::Connection m_TabConn;
};

}  // namespace game
