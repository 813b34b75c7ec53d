#pragma once
// The buy page of the fishing, farming and breeding stalls: one card per side item of the
// catalogue (bait, seeds, creature parents), the cards of the open stall's kind shown, and
// a buy panel with an amount slider. Prices come from the master data; Receh is spent at
// once, Rupy through the server.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/ui/widget.h"
#include "game/items/definitions.h"
#include "game/economy/market_collaborators.h"

namespace engine {
class Engine;
}

namespace game {

class Market;
class Market_Systems;

// One card of the buy page.
struct SideItemCard {
  SideItem_Scriptable m_Item;
  engine::Button* m_Button = nullptr;
};

class MarketSide {
 public:
  static MarketSide* m_Instance;
  static constexpr int kMaxAmount = 99;  // the buy slider's range

  // Builds the cards under `p_TabBuy` and the buy panel under `p_Shop`; the page of
  // `p_Market`, whose open stall decides the cards shown.
  MarketSide(const MarketCollaborators& c, const Market_Systems& p_Systems, const Market& p_Market,
             engine::Widget& p_TabBuy, engine::Widget& p_Shop);
  ~MarketSide();
  MarketSide(const MarketSide&) = delete;
  MarketSide& operator=(const MarketSide&) = delete;

  SideItem_Scriptable m_SideItem;
  e_SideTypeItem m_Type = e_SideTypeItem::bait;
  int m_Price = 0;
  int m_Amount = 0;
  int t_Price = 0;
  bool t_Order = false;
  std::vector<SideItemCard> m_Item;
  std::vector<engine::Image*> m_IconeCurrency;  // [0] Receh, [1] Rupy

  engine::Panel* m_BuyTab = nullptr;
  engine::Image* m_Picture = nullptr;
  engine::Slider* m_Slider = nullptr;
  engine::InputField* m_Input = nullptr;
  engine::Text* m_AmountText = nullptr;
  engine::Text* m_PriceText = nullptr;
  engine::Text* m_NameText = nullptr;
  engine::Button* m_BtnBuy = nullptr;

  // The tutorial's pointer; may be empty.
  std::function<void()> m_ClosePointer;

  void f_SetItemBuy(const SideItem_Scriptable& p_SideItem, e_SideTypeItem p_Type);
  void f_OpenTab();
  void f_OnBuyItem();
  void buy();
  void f_AddAmount(int p_Amount);
  void f_InputAmount(const std::string& p_Index);
  // Shows the cards of the open stall's kind (each time the buy page becomes visible).
  void f_ShowCards();
  // The card of a side item of the open stall's kind, or null.
  engine::Button* f_Card(int32_t p_ItemId) const;
  // Adds a bought amount to the side inventory (bait comes in packs) and saves. A delivery
  // may come after the market screen has gone: it reaches the session directly.
  static void f_Deliver(const MarketCollaborators& c, const Market_Systems& p_Systems, const SideItem_Scriptable& p_Item,
                        e_SideTypeItem p_Type, int p_Amount);

 private:
  void f_Update();
  // The amount and price from the slider, the texts, the buy button.
  void f_Refresh();
  bool f_Tutorial() const;
  int f_StallKind() const;

  MarketCollaborators c_;
  const Market_Systems& systems_;
  const Market& market_;
  engine::Engine& engine_;
  Player_Data& player_;
  engine::Widget* m_TabBuy = nullptr;
  bool m_WasShown = false;
  engine::Connection update_;
};

}  // namespace game
