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
#include "game/items/side_inventory.h"
#include "game/verbs.h"
#include "game/world.h"

namespace game {

namespace {

using verbs::fail;
using verbs::number;
using verbs::tap;

using VerbResult = World::VerbResult;

constexpr const char* kStallNames[Market::kStalls] = {"Mining", "Carpentry", "Fish", "Farming", "Breeding"};

int receh() { return Player_Data::m_Instance ? Player_Data::m_Instance->m_RecehCurrency() : 0; }

// The open market screen, or an error.
Market* open_market(VerbResult& error) {
  Market* m = Market::m_Instance;
  if (!m) {
    error = fail("the market is not open (go Market)");
    return nullptr;
  }
  if (!m->m_Screen->active_in_hierarchy()) {
    error = fail("no stall is open (stall N)");
    return nullptr;
  }
  return m;
}

std::string line_of(const Market& m) { return m.m_LocalizedStringEvent ? m.m_LocalizedStringEvent->text : ""; }

VerbResult verb_stall(World& world, const std::vector<std::string>& args) {
  if (args.size() != 1) return fail("usage: stall N (0 Mining, 1 Carpentry, 2 Fish, 3 Farming, 4 Breeding)");
  ManageMarket* street = ManageMarket::m_Instance;
  if (!street || !Market::m_Instance) return fail("the market is not open (go Market)");
  std::optional<int> n = number(args[0]);
  for (int i = 0; !n && i < Market::kStalls; ++i)
    if (args[0] == kStallNames[i]) n = i;
  if (!n || *n < 0 || *n >= Market::kStalls) return fail("no stall " + args[0]);
  Market& m = *Market::m_Instance;
  // Another stall's screen covers the street: close it first.
  if (m.m_Screen->active()) tap(m.m_Screen->child("Close"));
  if (!tap(street->m_Stalls[static_cast<size_t>(*n)])) return fail("stall " + args[0] + " cannot be opened now");
  world.engine().frame(1.0f / 60);
  if (!m.m_Screen->active()) return fail("stall " + args[0] + " did not open");
  return {true, m.m_TittleShop->text + " stall, " + m.m_NpcName->text + ": " + line_of(m)};
}

bool to_page(Market& m, const char* tab, int page) {
  if (m.m_IndexTabMarket == page && (page != 1 || m.m_TabSell->active())) return true;
  return tap(m.m_Screen->find("Tabs/" + std::string(tab))) && m.m_IndexTabMarket == page;
}

VerbResult verb_sell(World& world, const std::vector<std::string>& args) {
  if (args.empty()) return fail("usage: sell ITEM_NAME [AMOUNT] | sell all");
  VerbResult error;
  Market* mp = open_market(error);
  if (!mp) return error;
  Market& m = *mp;
  if (!to_page(m, "Sell", 1)) return fail("the sell page does not open");
  std::vector<std::string> words = args;
  std::optional<int> amount;
  if (words.size() > 1) {
    amount = number(words.back());
    if (amount) words.pop_back();
  }
  std::string name;
  for (const auto& w : words) name += (name.empty() ? "" : " ") + w;
  const bool every = name == "all" && !amount;
  size_t cell = m.m_Items.size();
  for (size_t i = 0; i < m.m_Items.size(); ++i) {
    const auto& it = m.m_Items[i]->m_Item;
    if (it && m.m_Items[i]->m_Size > 0 && (every || it->m_ItemName == name)) {
      cell = i;
      break;
    }
  }
  if (cell == m.m_Items.size())
    return fail(every ? "nothing to sell at this stall" : "no " + name + " to sell at this stall");
  const int before = receh();
  tap(m.m_Items[cell]->m_Widget);
  if (every) {
    tap(m.m_BtnSellKind);
    tap(m.m_BtnYesSellSelections[Market::kConfirmKind]);
  } else if (amount) {
    tap(m.m_BtnSellSome);
    m.m_Input->type(std::to_string(*amount));
    world.engine().frame(1.0f / 60);
    if (m.m_SliderAmount != *amount) {
      tap(m.m_Screen->find("SellPopUp/Close"));
      return fail("cannot sell " + std::to_string(*amount) + " (the stack holds " +
                  std::to_string(static_cast<int>(m.m_Slider->max)) + ")");
    }
    tap(m.m_BtnConfirmSell);
  } else {
    tap(m.m_BtnSellStack);
    tap(m.m_BtnYesSellSelections[Market::kConfirmStack]);
  }
  world.engine().frame(1.0f / 60);
  const int gained = receh() - before;
  return {true, "sold for " + std::to_string(gained) + " Receh (now " + std::to_string(receh()) + ")"};
}

VerbResult verb_buy(World& world, const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return fail("usage: buy SIDE_ID [AMOUNT]");
  VerbResult error;
  Market* mp = open_market(error);
  if (!mp) return error;
  Market& m = *mp;
  MarketSide* side = MarketSide::m_Instance;
  if (!side) return fail("the market is not open (go Market)");
  auto id = number(args[0]);
  auto amount = args.size() == 2 ? number(args[1]) : std::optional<int>(1);
  if (!id) return fail("no side item " + args[0]);
  if (!amount || *amount < 1) return fail("bad amount " + (args.size() == 2 ? args[1] : ""));
  if (!to_page(m, "Buy", 3)) return fail("this stall sells nothing (the fish, farming and breeding stalls do)");
  world.engine().frame(1.0f / 60);  // the cards of the stall show
  if (!tap(side->f_Card(*id))) return fail("this stall has no side item " + args[0]);
  if (!side->m_BuyTab->active()) return fail("side item " + args[0] + " cannot be bought now");
  side->m_Input->type(std::to_string(*amount));
  world.engine().frame(1.0f / 60);
  const int units_before =
      Side_Inventory::m_Insatnce ? Side_Inventory::m_Insatnce->f_Amount(side->m_SideItem.m_ItemId, side->m_Type) : 0;
  const int before = receh();
  const std::string what = side->m_SideItem.m_NameShow;
  const int price = side->t_Price;
  const bool rupy = side->m_SideItem.m_IsRupy;
  if (!tap(side->m_BtnBuy)) return fail("the buy button is not usable");
  if (rupy) world.engine().run_for(0.5);  // the server confirms the Rupy deduction
  const int units =
      Side_Inventory::m_Insatnce ? Side_Inventory::m_Insatnce->f_Amount(side->m_SideItem.m_ItemId, side->m_Type) : 0;
  if (units == units_before)
    return fail("not bought: " + what + " x" + std::to_string(side->m_Amount) + " costs " + std::to_string(price) +
                (rupy ? " Rupy" : " Receh") + (rupy ? "" : ", you have " + std::to_string(before)));
  return {true, "bought " + what + " (now " + std::to_string(units) + " held) for " + std::to_string(price) +
                    (rupy ? " Rupy" : " Receh")};
}

void write_state(nlohmann::ordered_json& s) {
  const Market* m = Market::m_Instance;
  if (!m) return;
  s["market"] = {{"open", m->m_Screen->active_in_hierarchy()},
                 {"m_IDMarket", m->m_IDMarket},
                 {"m_IndexTabMarket", m->m_IndexTabMarket}};
}

}  // namespace

void register_market_console(World& world) {
  world.add_verb("stall", {"stall N", "open market stall N (0 Mining .. 4 Breeding) from the street",
                           [&world](const std::vector<std::string>& a) { return verb_stall(world, a); }});
  world.add_verb("sell", {"sell ITEM_NAME [AMOUNT] | sell all",
                          "sell a stack (or AMOUNT of it, or every stack of the stall's kind) at the open stall",
                          [&world](const std::vector<std::string>& a) { return verb_sell(world, a); }});
  world.add_verb("buy", {"buy SIDE_ID [AMOUNT]", "buy seeds, bait or parents (by their id) at the open stall",
                         [&world](const std::vector<std::string>& a) { return verb_buy(world, a); }});
  world.add_state(write_state);
}

}  // namespace game
