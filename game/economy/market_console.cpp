// Console verbs of the market, each a thin alias for the taps a player makes: stall (a
// stall button of the street), sell (a grid cell, then the sale buttons), buy (a card of
// the buy page, the amount, the buy button); and the market fields of `state`.
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/engine.h"
#include "game/core/player_data.h"
#include "game/economy/manage_market.h"
#include "game/economy/market.h"
#include "game/economy/market_side.h"
#include "game/economy/market_systems.h"
#include "game/items/item_names.h"
#include "game/items/side_inventory.h"
#include "game/verbs.h"
#include "game/world.h"

namespace game {

namespace {

using verbs::number;

using VerbResult = World::VerbResult;

// The position in this array is the stall number: verb_stall turns a matching name into its index
// and uses that index on the street's m_Stalls, so the order here must follow the order of those
// buttons.
constexpr const char* kStallNames[Market::kStalls] = {"Mining", "Carpentry", "Fish", "Farming", "Breeding"};

int receh(const Player_Data& p) { return p.m_RecehCurrency(); }

// The open market screen, or an error.
Market* open_market(engine::Engine& e, const Market_Systems& systems, VerbResult& error) {
  // The screen is looked up again on each call, because the market exists only while its area is
  // loaded. A null return means `error` already holds the refusal, so callers return it before
  // touching the market.
  Market* m = systems.screens().market;
  if (!m) {
    error = verbs::refuse(e, "MarketClosed");
    return nullptr;
  }
  // A market can exist with its screen hidden, which gets a refusal of its own: the player is at
  // the market but has not opened a stall.
  if (!m->m_Screen->active_in_hierarchy()) {
    error = verbs::refuse(e, "NoStallOpen");
    return nullptr;
  }
  return m;
}

std::string line_of(const Market& m) { return m.m_LocalizedStringEvent ? m.m_LocalizedStringEvent->text : ""; }

VerbResult verb_stall(engine::Engine& e, const Market_Systems& systems, const verbs::Args& args) {
  ManageMarket* street = systems.screens().street;
  Market* market = systems.screens().market;
  if (!street || !market) return verbs::refuse(e, "MarketClosed");
  // A number takes precedence, and the names are tried only when the word is not one. "Fish"
  // matches at i = 2 and taps m_Stalls[2]; "7" parses as a number, skips the names and is refused
  // by the range check below, which also guards the cast to size_t.
  std::optional<int> n = number(args.text(0));
  for (int i = 0; !n && i < Market::kStalls; ++i)
    if (verbs::same_word(args.text(0), kStallNames[i])) n = i;
  if (!n || *n < 0 || *n >= Market::kStalls) return verbs::refuse(e, "NoStall", {{"p", args.text(0)}});
  Market& m = *market;
  // Another stall's screen covers the street: close it first.
  if (m.m_Screen->active()) verbs::tap(e, m.m_Screen->child("Close"));
  if (!verbs::tap(e, street->m_Stalls[static_cast<size_t>(*n)]))
    return verbs::refuse(e, "StallClosed", {{"p", args.text(0)}});
  // A successful tap alone is not taken as proof that the stall opened. The reply reads the title,
  // keeper name and line from the screen, so the screen must be showing first.
  if (!m.m_Screen->active()) return verbs::refuse(e, "StallClosed", {{"p", args.text(0)}});
  return verbs::said(e, "StallOpened", {{"p", m.m_TittleShop->text}, {"p1", m.m_NpcName->text}, {"p2", line_of(m)}});
}

// Brings the screen to a page (1 sell, 3 buy) and reports whether it got there. m_IndexTabMarket
// starts at 1 before any page has been shown, so for the sell page the index is not enough and
// m_TabSell must be active too. After a tap the index is checked again, since the tab may not have
// switched the page.
bool to_page(engine::Engine& e, Market& m, const char* tab, int page) {
  if (m.m_IndexTabMarket == page && (page != 1 || m.m_TabSell->active())) return true;
  return verbs::tap(e, m.m_Screen->find("Tabs/" + std::string(tab))) && m.m_IndexTabMarket == page;
}

VerbResult verb_sell(engine::Engine& e, const Market_Systems& systems, const Player_Data& player,
                     const verbs::Args& args) {
  VerbResult error;
  Market* mp = open_market(e, systems, error);
  if (!mp) return error;
  Market& m = *mp;
  if (!to_page(e, m, "Sell", 1)) return verbs::refuse(e, "SellPageClosed");
  const std::string& name = args.text(0);
  const bool some = args.has(1);
  const int amount = some ? args.integer(1) : 0;
  // "all" means the whole kind only when no amount follows; with an amount it is looked up as an
  // ordinary item name.
  const bool every = verbs::same_word(name, "all") && !some;
  // The grid size stands for "not found". The loop stops at the first filled cell that matches, so
  // with several stacks of one item only the first is chosen; for "all" any filled cell will do,
  // because the choice only has to bring up the sale buttons.
  size_t cell = m.m_Items.size();
  for (size_t i = 0; i < m.m_Items.size(); ++i) {
    const auto& it = m.m_Items[i]->m_Item;
    if (it && m.m_Items[i]->m_Size > 0 && (every || verbs::same_word(it->m_ItemName, name))) {
      cell = i;
      break;
    }
  }
  if (cell == m.m_Items.size())
    return every ? verbs::refuse(e, "NothingToSell") : verbs::refuse(e, "NoneToSell", {{"p", name}});
  // Read before any tap, so that the difference taken at the end is the Receh this sale brought
  // in.
  const int before = receh(player);
  verbs::tap(e, m.m_Items[cell]->m_Widget);
  if (every) {
    verbs::tap(e, m.m_BtnSellKind);
    verbs::tap(e, m.m_BtnYesSellSelections[Market::kConfirmKind]);
  } else if (some) {
    verbs::tap(e, m.m_BtnSellSome);
    m.m_Input->type(std::to_string(amount));
    e.frame(verbs::kFrame);
    // The typed amount goes through the popup's own handling for one frame. If 50 was typed and
    // m_SliderAmount is not 50 afterwards, nothing is sold: the popup is closed, so it does not
    // stay open for the next command, and the refusal quotes the slider's maximum.
    if (m.m_SliderAmount != amount) {
      verbs::tap(e, m.m_Screen->find("SellPopUp/Close"));
      return verbs::refuse(e, "CannotSell",
                           {{"p", std::to_string(amount)}, {"p1", std::to_string(static_cast<int>(m.m_Slider->max))}});
    }
    verbs::tap(e, m.m_BtnConfirmSell);
  } else {
    verbs::tap(e, m.m_BtnSellStack);
    verbs::tap(e, m.m_BtnYesSellSelections[Market::kConfirmStack]);
  }
  const int gained = receh(player) - before;
  return verbs::said(e, "Sold", {{"p", std::to_string(gained)}, {"p1", std::to_string(receh(player))}});
}

VerbResult verb_buy(engine::Engine& e, const Market_Systems& systems, const MarketCollaborators& c,
                    const verbs::Args& args) {
  const Player_Data& player = c.player;
  VerbResult error;
  Market* mp = open_market(e, systems, error);
  if (!mp) return error;
  Market& m = *mp;
  MarketSide* side = systems.screens().side;
  if (!side) return verbs::refuse(e, "MarketClosed");
  const int id = args.integer(0);
  const int amount = args.has(1) ? args.integer(1) : 1;
  // Refused here because the buy panel raises anything below 1 to 1, so a request for 0 would
  // otherwise buy one.
  if (amount < 1) return verbs::refuse(e, "BadAmount", {{"p", args.text(1)}});
  if (!to_page(e, m, "Buy", 3)) return verbs::refuse(e, "SellsNothing");
  if (!verbs::tap(e, side->f_Card(id))) return verbs::refuse(e, "NoSideItem", {{"p", args.text(0)}});
  // Tapping a card does not always open the panel: MarketSide::f_SetItemBuy returns early for an
  // item the tutorial does not allow or one without a master data price.
  if (!side->m_BuyTab->active()) return verbs::refuse(e, "SideItemNotForSale", {{"p", args.text(0)}});
  side->m_Input->type(std::to_string(amount));
  // One frame lets MarketSide recompute m_Amount and t_Price from the slider before they are read
  // below.
  e.frame(verbs::kFrame);
  // Success is judged by the units held rather than by the currency, so this count must be taken
  // before the buy button is tapped.
  const int units_before = c.side.f_Amount(side->m_SideItem.m_ItemId, side->m_Type);
  const int before = receh(player);
  const std::string what = f_ItemName(e.strings(), side->m_SideItem.m_NameShow);
  const int price = side->t_Price;
  const bool rupy = side->m_SideItem.m_IsRupy;
  if (!verbs::tap(e, side->m_BtnBuy)) return verbs::refuse(e, "BuyUnusable");
  if (rupy) e.run_for(0.5);  // the server confirms the Rupy deduction
  const int units = c.side.f_Amount(side->m_SideItem.m_ItemId, side->m_Type);
  const std::string currency = rupy ? "Rupy" : "Receh";
  // Unchanged units with a request still in flight mean that the Rupy purchase is undecided, not
  // refused; the delivery can still arrive later. This test has to come before the general refusal
  // below.
  if (units == units_before && rupy && c.world.requests_in_flight() > 0) return verbs::refuse(e, "NoAnswerYet");
  if (units == units_before)
    return verbs::refuse(e, rupy ? "NotBoughtRupy" : "NotBoughtReceh",
                         {{"p", what}, {"p1", std::to_string(side->m_Amount)}, {"p2", std::to_string(price)},
                          {"p3", std::to_string(before)}});
  // The reply's p1 is the total now held, not the number bought: with 5 bait in hand, 2 packs of
  // 10 report 25.
  return verbs::said(e, "Bought",
                     {{"p", what}, {"p1", std::to_string(units)}, {"p2", std::to_string(price)}, {"p3", currency}});
}

// Without a loaded market the "market" key is left out altogether, so readers of the state must
// allow for its absence.
void write_state(const Market_Systems& systems, nlohmann::ordered_json& s) {
  const Market* m = systems.screens().market;
  if (!m) return;
  s["market"] = {{"open", m->m_Screen->active_in_hierarchy()},
                 {"m_IDMarket", m->m_IDMarket},
                 {"m_IndexTabMarket", m->m_IndexTabMarket}};
}

}  // namespace

// The callbacks keep references to the engine and `market`, which must therefore outlive the
// registered verbs. The collaborators are copied for "buy", and "sell" binds straight to the
// player, so neither depends on the lifetime of `c` itself.
void register_market_console(World& world, const Market_Systems& market, const MarketCollaborators& c) {
  using verbs::Type;
  engine::Engine& e = world.engine();
  world.add_verb({"stall", {{"N", Type::Word}}, "open market stall N (0 Mining .. 4 Breeding, or its name) from the street",
                  [&e, &market](const verbs::Args& a) { return verb_stall(e, market, a); }});
  world.add_verb({"sell", {{"ITEM_NAME", Type::Text}, {"AMOUNT", Type::Int, true}},
                  "sell a stack (or AMOUNT of it; ITEM_NAME all: every stack of the stall's kind) at the open stall",
                  [&e, &market, &player = c.player](const verbs::Args& a) { return verb_sell(e, market, player, a); }});
  world.add_verb({"buy", {{"SIDE_ID", Type::Int}, {"AMOUNT", Type::Int, true}},
                  "buy seeds, bait or parents (by their id) at the open stall",
                  [&e, &market, c](const verbs::Args& a) { return verb_buy(e, market, c, a); }});
  world.add_state([&market](nlohmann::ordered_json& s) { write_state(market, s); });
}

}  // namespace game
