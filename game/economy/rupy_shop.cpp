/*
 * Loads the Rupy rows from JSON, builds them as widgets inside the shop screen and carries out
 * their purchases. load_rupy_shop checks the rows as it reads them and throws at the first bad
 * one, so a partly read list is never returned. A tap goes from RupyShop::f_Tap to the function
 * for the row's goods, which hands RupyShopPanel::f_Buy a closure that grants them; f_Buy asks for
 * the Rupy first and runs the closure in the success callback. The rows share the panel's
 * m_LastEnd: while it is Waiting, their buttons are unusable and f_Buy returns at once.
 */
#include "game/economy/rupy_shop.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/text/strings.h"
#include "engine/ui/widget.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/core/server_currencies.h"
#include "game/economy/iap_shop.h"
#include "game/items/inventory.h"
#include "game/persistence/save_manager.h"

namespace game {

namespace {

constexpr const char* kFile = "shop/rupy_shop.json";

struct GoodsName {
  const char* name;
  e_RupyGoods goods;
};
// Spellings of "kind" in the JSON. A new e_RupyGoods value needs an entry here to be loadable, a
// case in read_row for its fields and one in RupyShop::f_Tap.
constexpr GoodsName kGoods[] = {
    {"receh", e_RupyGoods::Receh},
    {"energy_bottle", e_RupyGoods::EnergyBottle},
    {"triple_luck", e_RupyGoods::TripleLuck},
    {"quadruple_luck", e_RupyGoods::QuadrupleLuck},
    {"crafting_chest", e_RupyGoods::CraftingChest},
    {"legendary_chest", e_RupyGoods::LegendaryChest},
};

// The match is exact, case included. An unknown name gives nullopt instead of throwing, because
// read_row knows the entry to put in the error.
std::optional<e_RupyGoods> goods_of(std::string_view name) {
  for (const auto& g : kGoods)
    if (name == g.name) return g.goods;
  return std::nullopt;
}

// Checks each name against the catalogue at load time, so a misspelt item stops the load instead
// of surfacing after a player has paid. Order is kept, and a name listed twice stays as two
// entries that f_Chest adds one after the other.
std::vector<std::pair<std::string, int>> read_items(const nlohmann::json& j, const Inventory& inventory,
                                                    const std::string& entry) {
  std::vector<std::pair<std::string, int>> items;
  for (const auto& i : engine::require_list(j, "items", kFile, entry)) {
    const std::string name = engine::require<std::string>(i, "name", kFile, entry);
    if (!inventory.f_FindItem(name)) throw engine::ContentError(kFile, entry, "no item \"" + name + "\" in the catalogue");
    const int amount = engine::require<int>(i, "amount", kFile, entry);
    if (amount < 1) throw engine::ContentError(kFile, entry, "\"amount\" of \"" + name + "\" must be at least 1");
    items.emplace_back(name, amount);
  }
  if (items.empty()) throw engine::ContentError(kFile, entry, "a chest holds at least one item");
  return items;
}

// Reads the common fields, then those the kind needs; the others keep their defaults from
// c_RupyShopRow. A "triple_luck" row must have "luck" and "seconds", for example, while a "receh"
// in it would go unread.
c_RupyShopRow read_row(const nlohmann::json& j, size_t i, const Inventory& inventory) {
  const std::string entry = engine::entry_label(j, "kind", i);
  c_RupyShopRow r;
  const std::string kind = engine::require<std::string>(j, "kind", kFile, entry);
  const auto goods = goods_of(kind);
  if (!goods) throw engine::ContentError(kFile, entry, "\"kind\" has an unknown value \"" + kind + "\"");
  r.m_Goods = *goods;
  r.m_TittleString = engine::require<std::string>(j, "title", kFile, entry);
  r.m_DesString = engine::require<std::string>(j, "description", kFile, entry);
  r.m_Price = engine::require<int>(j, "price", kFile, entry);
  // A price of 0 would make the button usable with no Rupy at all, since f_Update tests Rupy >=
  // price.
  if (r.m_Price < 1) throw engine::ContentError(kFile, entry, "\"price\" must be at least 1");
  switch (r.m_Goods) {
    case e_RupyGoods::Receh: r.m_Receh = engine::require<int>(j, "receh", kFile, entry); break;
    case e_RupyGoods::TripleLuck:
    case e_RupyGoods::QuadrupleLuck:
      r.m_Luck = engine::require<int>(j, "luck", kFile, entry);
      r.m_LuckSeconds = engine::require<float>(j, "seconds", kFile, entry);
      break;
    case e_RupyGoods::CraftingChest:
    case e_RupyGoods::LegendaryChest: r.m_Items = read_items(j, inventory, entry); break;
    // No field to read: the amount is worked out from the player's maximum energy when the bottle
    // is granted.
    case e_RupyGoods::EnergyBottle: break;
  }
  return r;
}

}  // namespace

// File order is kept and becomes the row number: the first entry is widget "Row1" and row 1 of the
// console verb.
std::vector<c_RupyShopRow> load_rupy_shop(const engine::Content& content, const Inventory& inventory) {
  const nlohmann::json root = content.load(kFile);
  std::vector<c_RupyShopRow> rows;
  const auto& list = engine::require_list(root, "rows", kFile, "root");
  for (size_t i = 0; i < list.size(); ++i) rows.push_back(read_row(list[i], i, inventory));
  return rows;
}

// ----------------------------------------------------------------------------------- rows

void RupyShop::f_Tap() {
  switch (m_Row.m_Goods) {
    case e_RupyGoods::Receh: return f_Receh();
    case e_RupyGoods::EnergyBottle: return f_EnergyBottle();
    case e_RupyGoods::TripleLuck: return f_TripleLuckBottle30Mins();
    case e_RupyGoods::QuadrupleLuck: return f_QuadrupleLuckBottle30Mins();
    case e_RupyGoods::CraftingChest: return f_CraftingMaterialChest();
    case e_RupyGoods::LegendaryChest: return f_LegendaryCraftingMaterialChest();
  }
}

void RupyShop::f_Receh() {
  panel_.f_Buy(*this, [this] { panel_.c_.currency.f_AddReceh(m_Row.m_Receh); }, "Dafat Receh");
}

void RupyShop::f_EnergyBottle() {
  // Integer division, so a maximum of 25 gives 12. The maximum is read when the grant runs, not
  // when the row is tapped.
  panel_.f_Buy(*this, [this] { panel_.c_.game.f_AddEnergy(panel_.c_.player.m_MaxEnergy / 2); },
               "Dafat 50% Energy Bottle");
}

void RupyShop::f_TripleLuckBottle30Mins() { f_Luck("Dafat Triple Luck Bottle 30 Mins"); }
void RupyShop::f_QuadrupleLuckBottle30Mins() { f_Luck("Dafat Quadruple Luck Bottle 30 Mins"); }
void RupyShop::f_CraftingMaterialChest() { f_Chest("Dafat Crafting Material Chest"); }
void RupyShop::f_LegendaryCraftingMaterialChest() { f_Chest("Dafat Legendary Crafting Material Chest"); }

// Level and timer are assigned, not added: with 600 seconds left, a row of 1800 seconds leaves
// 1800, not 2400, and its level replaces the current one even if that was higher.
void RupyShop::f_Luck(const char* p_Log) {
  panel_.f_Buy(*this, [this] {
    panel_.c_.player.m_LuckIndex = m_Row.m_Luck;
    panel_.c_.player.m_TimerLuck = m_Row.m_LuckSeconds;
  }, p_Log);
}

// The Rupy are already gone when this runs, so an item that cannot be added is logged and the loop
// goes on with the rest of the chest.
void RupyShop::f_Chest(const char* p_Log) {
  panel_.f_Buy(*this, [this] {
    for (const auto& [name, amount] : m_Row.m_Items)
      if (!panel_.c_.inventory.f_AddInventory(name, amount, 1)) engine::log::warn("chest item not added: " + name);
  }, p_Log);
}

void RupyShop::f_Update(int p_Rupy, bool p_Waiting) {
  m_PriceText->text = "$ " + std::to_string(m_Row.m_Price);
  // A balance equal to the price is enough: at price 50, 50 Rupy enable the button and 49 do not.
  m_Btn->usable = !p_Waiting && p_Rupy >= m_Row.m_Price;
}

// ---------------------------------------------------------------------------------- panel

RupyShopPanel::RupyShopPanel(Collaborators c, std::vector<c_RupyShopRow> p_Rows) : c_(c) {
  // Rows are held by unique_ptr so that their addresses stay put: the button handlers and the
  // grant closures keep references to them.
  for (auto& r : p_Rows) m_Rows.push_back(std::make_unique<RupyShop>(*this, std::move(r)));
  // Built after the shop screen, inside it.
  c_.ui.f_OnBuilt([this](engine::Widget&) {
    if (c_.shop.m_Panel) f_Build(*c_.shop.m_Panel);
  });
  // Refreshes on loop updates while the panel is visible, so a change of Rupy made elsewhere
  // reaches the buttons. Before f_Build m_Panel is null and the rows have no widgets to update.
  update_ = c_.engine.loop().on_update([this](float) {
    if (m_Panel && m_Panel->active_in_hierarchy()) f_Update();
  });
}

void RupyShopPanel::f_Build(engine::Widget& p_Shop) {
  m_Panel = &p_Shop.add<engine::Panel>("RupyShop");
  c_.engine.strings().add_text(*m_Panel, "Title", "RupyShop", "Title");
  for (size_t i = 0; i < m_Rows.size(); ++i) f_BuildRow(*m_Panel, i);
  f_Update();
}

// The price text gets no string here; f_Build calls f_Update after the last row, which fills it in
// and sets the button's state.
void RupyShopPanel::f_BuildRow(engine::Widget& p_Parent, size_t p_Index) {
  const engine::Strings& s = c_.engine.strings();
  RupyShop& row = *m_Rows[p_Index];
  auto& w = p_Parent.add<engine::Panel>("Row" + std::to_string(p_Index + 1));
  row.m_TittleText = &s.add_text(w, "Title", "RupyShop", row.m_Row.m_TittleString);
  row.m_DesText = &s.add_text(w, "Description", "RupyShop", row.m_Row.m_DesString);
  row.m_PriceText = &w.add<engine::Text>("Price");
  row.m_Btn = &s.add_button(w, "Buy", "Shop", "Buy", [&row] { row.f_Tap(); });
}

void RupyShopPanel::f_Update() {
  for (auto& r : m_Rows) r->f_Update(c_.player.m_RupyCurrency, f_Waiting());
}

void RupyShopPanel::f_Buy(const RupyShop& p_Row, std::function<void()> p_Grant, const char* p_Log) {
  // One purchase at a time: a second tap while the server has not answered buys nothing.
  if (f_Waiting() || c_.player.m_RupyCurrency < p_Row.m_Row.m_Price) return;
  // Set before the request, so that a callback running inside f_SubsRupy is not overwritten by
  // Waiting afterwards. The f_Update that follows disables the buttons at once.
  m_LastEnd = e_End::Waiting;
  f_Update();
  // An owned copy for the callback, which may run after f_Buy has returned.
  const std::string log = p_Log;
  c_.currency.f_SubsRupy(
      p_Row.m_Row.m_Price,
      [this, p_Grant, log] {
        // The server took the Rupy: only now are the goods given.
        p_Grant();
        // Display and saves come after the grant so that they include the goods. m_LastEnd changes
        // after them, so whoever polls f_Waiting finds the purchase complete once it turns false.
        c_.ui.f_UpdateCurrency();
        c_.saves.f_SaveProgress();
        c_.saves.f_SaveMarket();
        engine::log::info(log);
        m_LastEnd = e_End::Bought;
        f_Update();
      },
      [this] {
        // Leaving Waiting lets f_Update enable the affordable rows again, so the player can retry.
        m_LastEnd = e_End::Refused;
        f_Update();
        // Offline, the interface has said so already.
        if (!c_.api.f_Offline()) c_.ui.f_PopUpYouNeed(0, "RupyShopRefused", "", "");
      });
}

}  // namespace game
