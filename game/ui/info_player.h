#pragma once
// The information label of one tool on the account page: its figure at the tool's level
// (damage, the fishing time range, the tiles one sweep of the sickle takes, the creatures one
// tap on a pen takes), and the tool's button that opens the page's detail panel on it.
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {
class Button;
class Strings;
class Text;
}  // namespace engine

namespace game {

class Account;
class Player_Data;

class InfoPlayer {
 public:
  static constexpr int kTools = 5;  // 0 mining, 1 carpentry, 2 fishing, 3 farming, 4 breeding

  // Adds the label "Info" to the tool's button and binds the button to f_SkillInfo; the
  // figures come from the player state's tool tables.
  InfoPlayer(const engine::Strings& strings, const Player_Data& player, Account& account, engine::Button& p_Button,
             int p_IdInfo);

  engine::Text* m_Texe = nullptr;
  engine::Button* m_btnInfo = nullptr;
  std::vector<int32_t> m_Data;                       // by tool level
  std::vector<std::pair<float, float>> m_DataVector;  // by tool level (fishing: shortest and longest wait)
  int32_t m_IdInfo = 0;

  // Fills the label for tool `p_Index` at its level; another index leaves it as it is.
  void f_ToolInfo(int p_Index);
  // Opens the account page's detail panel on skill `p_Index`.
  void f_SkillInfo(int p_Index);

 private:
  const engine::Strings& strings_;
  const Player_Data& player_;
  Account& account_;
};

}  // namespace game
