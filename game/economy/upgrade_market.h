#pragma once
// The simple tool upgrade page: the current stall's tool step without panels or the Rupy
// completion. It lives with the market scene, hidden under "Market/SimpleUpgrade"; its
// button goes through the tool upgrades' own server-first payment, so it charges exactly
// what the step lists (coins, tokens, items over every stack), once, and stops at level 4.
#include <vector>

#include "engine/loop/connection.h"
#include "engine/ui/widget.h"

namespace engine {
class Engine;
}

namespace game {

class Player_Data;
class Inventory;
class UpgradeToolManager;

class UpgradeMarket {
 public:
  static UpgradeMarket* m_Instnace;

  UpgradeMarket(engine::Engine& engine, Player_Data& player, Inventory& inventory, UpgradeToolManager& tools,
                engine::Widget& p_Parent);
  ~UpgradeMarket();
  UpgradeMarket(const UpgradeMarket&) = delete;
  UpgradeMarket& operator=(const UpgradeMarket&) = delete;

  int m_IndexToolUpgrade = 0;  // the step shown: the tool's current level
  int t_LevelTool = 0;         // shown as the level being reached
  int m_Price = 0;
  std::vector<int> m_CurrItem, m_SizeRequiredItem;
  bool IsUpgrade = false;
  engine::Widget* m_Root = nullptr;
  engine::Text *m_LevelText = nullptr, *m_PriceText = nullptr, *m_AnanasText = nullptr, *m_ItemText = nullptr;
  engine::Button* m_BtnUpgrade = nullptr;

  void f_DisplayUpgradeTool();
  void f_CheckInventory();
  void f_Upgrade();

 private:
  engine::Engine& engine_;
  Player_Data& player_;
  Inventory& inventory_;
  UpgradeToolManager& tools_;
  engine::Connection on_upgraded_;
};

}  // namespace game
