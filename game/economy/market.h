#pragma once
// The market screen: five stalls, one per gathering activity. At a stall the player sells
// the items of its kind for Receh (with the mastery sale bonus at the mining and farming
// stalls), reads the stall keeper's lines, and opens the buy, tool and build pages. It
// also holds the Rupy completion prompt of home and tool upgrades. Its widgets live
// under "Market/Shop" (the interface's tab 8) while the market area is loaded.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/ui/widget.h"
#include "game/items/inventory.h"
#include "game/economy/market_collaborators.h"
#include "game/items/item_slot.h"

namespace engine {
class Engine;
}

namespace game {


class Market {
 public:
  static Market* m_Instance;
  static constexpr int kStalls = 5;
  static constexpr int kGridCells = Item_Slot::kSlots;
  // Sale confirm buttons (m_BtnYesSellSelections).
  static constexpr int kConfirmStack = 0;  // f_SellAll
  static constexpr int kConfirmKind = 1;   // f_AllSellItem
  static constexpr int kLastHouseLevel = 13;  // a house above this level is complete
  static constexpr int kMaxToolLevel = 4;

  // Builds the screen under `p_Parent` (hidden until tab 8 opens it).
  Market(const MarketCollaborators& c, engine::Widget& p_Parent);
  ~Market();
  Market(const Market&) = delete;
  Market& operator=(const Market&) = delete;

  // --- state
  int m_IDMarket = 0;
  int m_IndexTabMarket = 1;
  ItemStack m_ItemSell;  // the inventory's own stack object
  bool m_ItemPick = false;
  int m_SliderAmount = 0;
  int m_PriceInflasi = 0;
  int AllPrice = 0;
  int m_UniqueDialogue = 0;
  int t_IdText = 0;
  std::string t_ItemPrice;
  int m_UpgradeRupyAmount = 0;
  bool m_IsHouseRupy = false;
  int t_IndexLevelRupy = 0;
  bool m_IsPopupRupy = false;
  std::vector<std::unique_ptr<Item>> m_Items;  // the sell grid
  std::vector<engine::Image*> m_CharImages;    // one keeper picture per stall

  // --- screen references
  engine::Panel* m_Screen = nullptr;  // the whole screen: tab 8
  engine::Panel *m_TabSell = nullptr, *m_TabUpgrade = nullptr, *m_TabBuy = nullptr, *m_TabBuild = nullptr;
  engine::Button* m_TabNode = nullptr;
  engine::Panel *m_TabBuildHome = nullptr, *m_TabSellPopUp = nullptr, *m_PopupRupy = nullptr;
  engine::Panel* m_PopupConfirmation = nullptr;
  std::vector<engine::Button*> m_BtnYesSellSelections;
  engine::Button *m_BtnBuy = nullptr, *m_BtnBuild = nullptr, *m_BtnUpgrade = nullptr;
  engine::Panel* btnSellAll = nullptr;  // the sale buttons, shown while a stack is chosen
  engine::Button *m_BtnSellSome = nullptr, *m_BtnSellStack = nullptr, *m_BtnSellKind = nullptr;
  engine::Button* m_BtnConfirmSell = nullptr;  // the sell popup's confirm
  engine::Image* m_Cursor = nullptr;
  engine::Panel* m_RecUpgrade = nullptr;
  engine::Slider* m_Slider = nullptr;
  engine::InputField* m_Input = nullptr;
  engine::Text *m_AmountItem = nullptr, *m_ItemPrice = nullptr, *m_NpcName = nullptr, *m_TittleShop = nullptr;
  engine::Text* m_TextUpgradeRupyAmount = nullptr;
  engine::Image *m_ImageCurrency = nullptr, *m_HouseImage = nullptr, *m_ProfileImage = nullptr;
  engine::Image* m_UpToolBadge = nullptr;
  engine::Text* m_LocalizedStringEvent = nullptr;  // the keeper's line

  // Behaviours of the tutorial; each may be empty.
  struct Hooks {
    std::function<void()> close_pointer;
    std::function<void(int p_Pointer)> open_pointer;
    std::function<void(int p_Popup, int p_Pointer)> tutorial_popup;  // pointer -1: none
    std::function<int()> tutorial_popup_index;                      // Tutorial_Manager.m_PopupIndex
    std::function<void(int)> set_tutorial_popup_index;
  } m_Hooks;

  // --- pages
  void f_TabSell();
  void f_TabUpgrade();
  void f_TabBuy();
  void f_TabBuild();
  void f_TabNode();
  void f_UpdateTabSell();

  // --- grid and choice
  void f_ItemsShort(int p_Type);
  void f_UpdateUiInventory(const std::vector<ItemStack>& p_Item);
  void f_DetailItem(const ItemStack& p_Index);
  // A grid cell's tap: ignores empty cells, moves the selection mark, chooses the stack.
  void f_PickItemSell(size_t p_Cell);
  void f_Init();
  void f_Reset(int p_Index);

  // --- selling
  void f_TabSellPopUp();
  void f_AddAmount(int p_Amount);
  void f_InputAmount(const std::string& p_Index);
  void f_SellItem();
  void f_SellAll();
  void f_AllSellItem();
  void f_ConfirmationWindonws(int index);
  void f_Inflasi();
  int f_InflasiMineral(int p_Price) const;
  int f_InflasiCrops(int p_Price) const;

  // --- titles and keeper lines
  void f_TittleMarket(int p_Index);
  void f_DisplayChar(int p_Index);
  void f_UniqueDialogue();
  void f_localitazion(int t_Id);
  void f_DialogueNpcMarket(const std::string& p_Text, const ItemStack& p_ItemSell);
  void f_DialogueNpcOP(const std::string& p_Text, int t_Id);

  // --- Rupy completion prompt of an upgrade
  void f_SizeRupy(const std::vector<int>& p_RequiredtItemSize, const std::vector<int>& p_AmountItem, int p_Price,
                  int p_RupyCurr, bool p_Home, int p_Level);
  // The Rupy share of a partly covered upgrade (the prompt's figure before rounding up).
  static float f_RupyShare(const std::vector<int>& p_Required, const std::vector<int>& p_Held, int p_Price,
                           int p_Receh, int p_RupyCurr);
  void f_PopupRupyUpgrade(float p_Amount, int p_RupyCurr);
  void f_PopupRupy();
  void f_YessUseRupy();

  // Tab 8's own steps (after the screen toggled).
  void f_OnOpened();
  // Per frame.
  void f_Update();

 private:
  void f_Build(engine::Widget& p_Parent);
  void f_BuildKeepers(engine::Widget& p_Shop);
  void f_BuildTabs(engine::Widget& p_Shop);
  void f_BuildSellPage(engine::Widget& p_Shop);
  void f_BuildSellGrid(engine::Widget& p_TabSell);
  void f_BuildSellPopUp(engine::Widget& p_Shop);
  void f_BuildSellConfirmation(engine::Widget& p_Shop);
  void f_BuildPrompts(engine::Widget& p_Shop);
  void f_SetPage(int p_Page, float p_CursorY);
  void f_MoveRecUpgrade();
  void f_Line(const std::string& p_Key);
  bool f_Tutorial() const;
  int f_TutorialStep() const;
  void f_HookTutorial();
  void f_Click();
  void f_SaveSale();
  // Registers a panel for the back key.
  void f_RegisterBack(engine::Widget* p_Panel);
  // A payment in Receh: the sum is taken in 64 bits and held to what one addition can carry
  // (the stored Receh is capped far below that anyway).
  void f_Pay(int64_t p_Amount);
  void f_ReportSale(float p_Amount);

  MarketCollaborators c_;
  engine::Engine& engine_;
  Player_Data& player_;
  UpgradeHome& home_;
  UpgradeToolManager& tools_;
  engine::Connection update_;
  engine::Connection home_prompt_, tool_prompt_;
};

}  // namespace game
