/*
 * Sells side items for Receh or Rupy. A tapped card passes through f_SetItemBuy, which looks up
 * the price, stores the choice and opens the panel; while the panel is visible, f_Refresh turns
 * the slider into an amount and a price every frame. The buy button refreshes once more, asks for
 * the payment and closes the panel, and f_Deliver adds the goods when the payment calls back. The
 * slider is the single source of the amount: the text field and the step buttons only move it.
 */
#include "game/economy/market_side.h"

#include <charconv>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/economy/market.h"
#include "game/economy/market_systems.h"
#include "game/items/inventory.h"
#include "game/items/item_names.h"
#include "game/items/side_inventory.h"
#include "game/persistence/save_manager.h"
#include "game/world.h"

namespace game {

MarketSide* MarketSide::m_Instance = nullptr;

namespace {


// The type is part of the widget name because an id is only told apart within its kind: bait 3
// becomes "Bait3" and seed 3 "Seed3".
std::string card_name(const SideItem_Scriptable& p_Item) {
  switch (p_Item.m_Type) {
    case e_SideTypeItem::bait: return "Bait" + std::to_string(p_Item.m_ItemId);
    case e_SideTypeItem::seed: return "Seed" + std::to_string(p_Item.m_ItemId);
    case e_SideTypeItem::mob: return "Mob" + std::to_string(p_Item.m_ItemId);
  }
  return "Item" + std::to_string(p_Item.m_ItemId);
}

e_Goaltype tutorial_goal(e_SideTypeItem p_Type) {
  switch (p_Type) {
    case e_SideTypeItem::bait: return e_Goaltype::bait;
    case e_SideTypeItem::mob: return e_Goaltype::dna;
    case e_SideTypeItem::seed: return e_Goaltype::seed;
  }
  return e_Goaltype::none;
}

}  // namespace

MarketSide::MarketSide(const MarketCollaborators& c, const Market_Systems& p_Systems, const Market& p_Market,
                       engine::Widget& p_TabBuy, engine::Widget& p_Shop)
    : c_(c),
      systems_(p_Systems),
      market_(p_Market),
      engine_(c.world.engine()),
      player_(c.player),
      m_TabBuy(&p_TabBuy) {
  m_Instance = this;
  auto& cards = p_TabBuy.add<engine::Panel>("Cards");
  for (const auto& item : player_.m_SideItem) {
    SideItemCard card{item, nullptr};
    // The tap handler holds its own copy of the item, so it does not depend on m_Item, whose
    // elements move as the vector grows.
    card.m_Button = &engine_.strings().add_button(cards, card_name(item), "Labels", item.m_IsRupy ? "SideCardRupy" : "SideCard",
                                                  [this, item] { f_SetItemBuy(item, item.m_Type); },
                                                  {{"p", item.m_NameShow}, {"p1", std::to_string(item.m_Price)}});
    f_ItemNameArgument(engine_.strings(), *card.m_Button->find_as<engine::Text>("Label"));
    card.m_Button->add<engine::Image>("Icon").sprite = item.m_Image;
    m_Item.push_back(std::move(card));
  }
  auto& tab = p_Shop.add<engine::Panel>("BuyPanel");
  tab.set_active(false);
  m_BuyTab = &tab;
  m_Picture = &tab.add<engine::Image>("Picture");
  m_NameText = &tab.add<engine::Text>("Name");
  // The order of these two pushes matters: f_OpenTab switches the icons by index, 0 for Receh and
  // 1 for Rupy.
  m_IconeCurrency.push_back(&tab.add<engine::Image>("Receh"));
  m_IconeCurrency.push_back(&tab.add<engine::Image>("Rupy"));
  m_IconeCurrency[0]->sprite = "icon_receh";
  m_IconeCurrency[1]->sprite = "icon_rupy";
  m_Slider = &tab.add<engine::Slider>("Slider");
  m_Slider->min = 0;
  m_Slider->max = kMaxAmount;
  m_Input = &tab.add<engine::InputField>("Amount");
  m_AmountText = &tab.add<engine::Text>("AmountText");
  m_PriceText = &tab.add<engine::Text>("PriceText");
  engine::add_button(tab, "Less", "-1", [this] { f_AddAmount(-1); });
  engine::add_button(tab, "More", "+1", [this] { f_AddAmount(1); });
  m_BtnBuy = &engine_.strings().add_button(tab, "BuyButton", "Labels", "BuyIt", [this] { f_OnBuyItem(); });
  engine_.strings().add_button(tab, "Close", "Labels", "CancelPurchase", [this] { f_OpenTab(); });
  m_Input->on_end_edit = [this](const std::string& t) { f_InputAmount(t); };
  update_ = engine_.loop().on_update([this](float) { f_Update(); });
}

MarketSide::~MarketSide() {
  // Cleared only if it still points here, so destroying an old page does not wipe the pointer to a
  // newer one.
  if (m_Instance == this) m_Instance = nullptr;
}

bool MarketSide::f_Tutorial() const { return player_.m_FirstLogin; }

// The stall number is compared directly with the numeric value of e_SideTypeItem, so the two
// numberings must agree. A stall whose number matches no item type shows no cards.
int MarketSide::f_StallKind() const { return market_.m_IDMarket; }

void MarketSide::f_ShowCards() {
  const int kind = f_StallKind();
  for (auto& c : m_Item) c.m_Button->set_active(static_cast<int>(c.m_Item.m_Type) == kind);
}

engine::Button* MarketSide::f_Card(int32_t p_ItemId) const {
  const int kind = f_StallKind();
  for (const auto& c : m_Item)
    if (static_cast<int>(c.m_Item.m_Type) == kind && c.m_Item.m_ItemId == p_ItemId) return c.m_Button;
  return nullptr;
}

void MarketSide::f_SetItemBuy(const SideItem_Scriptable& p_SideItem, e_SideTypeItem p_Type) {
  if (f_Tutorial()) {
    // Only the first item of the kind (the lowest id in the catalogue).
    const SideItem_Scriptable* first = nullptr;
    // Searches for the lowest id instead of relying on catalogue order: with seeds 4, 2 and 7,
    // only seed 2 can be opened during the tutorial.
    for (const auto& c : m_Item)
      if (c.m_Item.m_Type == p_Type && (!first || c.m_Item.m_ItemId < first->m_ItemId)) first = &c.m_Item;
    if (!first || first->m_ItemId != p_SideItem.m_ItemId || p_SideItem.m_Type != p_Type) return;
  }
  // The lookup comes before any field is changed, so a missing price leaves the previous choice
  // intact and the panel as it was.
  const c_MasterDataPrice* price = find_price(c_.inventory.f_Prices(), p_SideItem.m_MasterID);
  if (!price) {
    engine::log::error("master data has no price \"" + p_SideItem.m_MasterID + "\": " + p_SideItem.m_NameId +
                       " cannot be bought");
    return;
  }
  m_SideItem = p_SideItem;
  m_Price = price->m_Price;
  m_Type = p_Type;
  m_Picture->sprite = p_SideItem.m_Image;
  f_ShowItemName(engine_.strings(), *m_NameText, p_SideItem.m_NameShow);
  f_OpenTab();
  // Must follow f_OpenTab, which clears t_Order; set earlier, it would be lost and f_Refresh would
  // not update the buy button. The slider's 0 is raised to 1 at the next refresh.
  t_Order = true;
  m_Slider->set_value(0);
}

// A toggle shared by choosing a card, cancelling and buying. The currency icons are read from
// m_SideItem, so the choice must be stored before the call.
void MarketSide::f_OpenTab() {
  engine_.audio().play("click4");
  m_IconeCurrency[1]->set_active(m_SideItem.m_IsRupy);
  m_IconeCurrency[0]->set_active(!m_SideItem.m_IsRupy);
  m_BuyTab->set_active(!m_BuyTab->active());
  c_.game.f_ESC(m_BuyTab);
  t_Order = false;
}

void MarketSide::f_OnBuyItem() {
  // The slider may have moved since the last frame's update, so the amount and price are brought
  // in line before paying.
  f_Refresh();
  if (m_SideItem.m_IsRupy) {
    // The amount paid for is the amount delivered, whenever the server confirms.
    c_.currency.f_SpendRupy(t_Price, [c = c_, &systems = systems_, item = m_SideItem, type = m_Type, amount = m_Amount] {
      f_Deliver(c, systems, item, type, amount);
    });
  } else {
    c_.currency.f_SpendReceh(t_Price, [this] { buy(); });
  }
  // The panel closes without waiting for the payment's outcome; a Rupy delivery may still be
  // pending at this point.
  f_OpenTab();
}

void MarketSide::buy() { f_Deliver(c_, systems_, m_SideItem, m_Type, m_Amount); }

void MarketSide::f_Deliver(const MarketCollaborators& c, const Market_Systems& p_Systems, const SideItem_Scriptable& p_Item,
                           e_SideTypeItem p_Type, int p_Amount) {
  c.ui.f_UpdateCurrency();
  // Three packs of bait with m_BaitAmount 5 add 15 units, while three seeds add 3.
  const int units = p_Type == e_SideTypeItem::bait ? p_Amount * p_Item.m_BaitAmount : p_Amount;
  c.side.f_AddSideItem(p_Item, units, p_Type);
  // Looked up at delivery time and possibly null, so the pointer callback and the sound depend on
  // it, while the goods, the quest and the save do not.
  MarketSide* shown = p_Systems.screens().side;
  if (c.player.m_FirstLogin) {
    c.game.f_CheckQuest(tutorial_goal(p_Type), "", 1);
    if (shown && shown->m_ClosePointer) shown->m_ClosePointer();
  }
  if (shown) shown->engine_.audio().play("duit");
  // The side inventory saved the market section; the quests are in progress.
  c.saves.f_SaveProgress();
}

void MarketSide::f_AddAmount(int p_Amount) { m_Slider->set_value(m_Slider->value + static_cast<float>(p_Amount)); }

// The whole text must be a number that fits an int. Empty text, "12a" or an overflowing value all
// become 0, which the next refresh raises to 1.
void MarketSide::f_InputAmount(const std::string& p_Index) {
  int v = 0;
  auto [end, ec] = std::from_chars(p_Index.data(), p_Index.data() + p_Index.size(), v);
  if (ec != std::errc() || end != p_Index.data() + p_Index.size()) v = 0;
  m_Slider->set_value(static_cast<float>(v));
}

void MarketSide::f_Update() {
  const bool shown = m_TabBuy->active_in_hierarchy();
  // Acts only on the change from hidden to visible, so the cards are filtered once per opening and
  // follow whichever stall is open by then.
  if (shown && !m_WasShown) f_ShowCards();
  m_WasShown = shown;
  if (m_BuyTab->active_in_hierarchy()) f_Refresh();
}

// Holds the slider to at least 1, and to exactly 1 during the tutorial, before anything is derived
// from it. At a price of 250, a slider at 3 gives a t_Price of 750.
void MarketSide::f_Refresh() {
  if (m_Slider->value < 1) m_Slider->set_value(1);
  if (f_Tutorial() && m_Slider->value > 1) m_Slider->set_value(1);
  m_Amount = static_cast<int>(m_Slider->value);
  t_Price = m_Amount * m_Price;
  m_AmountText->text = std::to_string(m_Amount);
  m_PriceText->text = std::to_string(t_Price);
  if (t_Order) m_BtnBuy->usable = m_Amount != 0;
}

}  // namespace game
