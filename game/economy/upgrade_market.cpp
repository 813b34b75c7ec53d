/*
 * Shows the current stall's tool step on a plain page and starts its upgrade. The display reads
 * level, step and price from tools_, then f_CheckInventory fills the held amounts and decides
 * whether the button is usable. A press repeats that check before handing over to tools_, and its
 * tool_upgraded signal redraws the page.
 */
#include "game/economy/upgrade_market.h"

#include <string>

#include "engine/engine.h"
#include "game/core/player_data.h"
#include "game/economy/upgrade_steps.h"
#include "game/economy/upgrade_tool.h"
#include "game/items/inventory.h"
#include "game/items/item_names.h"

namespace game {

UpgradeMarket* UpgradeMarket::m_Instnace = nullptr;

UpgradeMarket::UpgradeMarket(engine::Engine& engine, Player_Data& player, Inventory& inventory,
                             UpgradeToolManager& tools, engine::Widget& p_Parent)
    : engine_(engine), player_(player), inventory_(inventory), tools_(tools) {
  m_Instnace = this;
  m_Root = &p_Parent.add<engine::Panel>("SimpleUpgrade");
  m_Root->set_active(false);  // nothing in the game opens it
  m_LevelText = &m_Root->add<engine::Text>("Level");
  m_PriceText = &m_Root->add<engine::Text>("Price");
  m_AnanasText = &m_Root->add<engine::Text>("Ananas");
  m_ItemText = &m_Root->add<engine::Text>("Items");
  m_BtnUpgrade = &engine_.strings().add_button(*m_Root, "Upgrade", "Labels", "Upgrade", [this] { f_Upgrade(); });
  on_upgraded_ = tools_.tool_upgraded.connect([this](int, int) { f_DisplayUpgradeTool(); });
  f_DisplayUpgradeTool();
}

UpgradeMarket::~UpgradeMarket() {
  if (m_Instnace == this) m_Instnace = nullptr;
}

void UpgradeMarket::f_DisplayUpgradeTool() {
  m_IndexToolUpgrade = tools_.f_Level(tools_.m_Stall, 0);
  // Displayed levels count from 1, so the step from level 0 is shown as reaching 2.
  t_LevelTool = m_IndexToolUpgrade + 2;
  m_LevelText->text = std::to_string(t_LevelTool);
  const Upgrade* step = tools_.f_Step(tools_.m_Stall, 0);
  // A null step means there is nothing left to upgrade; price, tokens and items are then emptied.
  m_Price = step ? tools_.f_Price(*step) : 0;
  m_PriceText->text = step ? std::to_string(m_Price) : "";
  m_AnanasText->text = step ? std::to_string(step->m_AnanasRequired) : "";
  m_SizeRequiredItem = step ? step->m_Size : std::vector<int>{};
  // Must run before the loop below, which indexes the m_CurrItem list filled here.
  f_CheckInventory();
  std::string items;
  for (size_t i = 0; step && i < step->m_RequiredItem.size(); ++i) {
    if (!items.empty()) items += ", ";
    items += f_ItemName(engine_.strings(), step->m_RequiredItem[i]->m_LootName) + " " + std::to_string(m_CurrItem[i]) + "/" +
             std::to_string(m_SizeRequiredItem[i]);
  }
  m_ItemText->text = items;
}

void UpgradeMarket::f_CheckInventory() {
  const Upgrade* step = tools_.f_Step(tools_.m_Stall, 0);
  // Every stack of an item's name counts; the finished tool (level 4) has no step.
  m_CurrItem = step ? held_for(inventory_, *step) : std::vector<int>{};
  // A waiting payment also blocks the button, even when the step is fully covered.
  IsUpgrade = step && tools_.f_ComperItem(tools_.m_Stall, 0) == UpgradeToolManager::Path::Upgrade && !tools_.f_Pending();
  m_BtnUpgrade->usable = IsUpgrade;
}

void UpgradeMarket::f_Upgrade() {
  f_CheckInventory();
  if (!IsUpgrade) return;
  // The tool upgrades' payment: tokens by the server first, then the level, coins and items.
  tools_.f_Anana(tools_.m_Stall, 0, 0);
  // If the payment is now waiting for its answer, this second check turns the button off.
  f_CheckInventory();
}

}  // namespace game
