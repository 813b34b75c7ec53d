/*
 * Runs the tool upgrade page, from showing the steps to applying a paid one. The level stored in
 * m_LevelTool picks the current step, the usable panel and the name a payment is kept under. A
 * click enters at f_Upgrade, which sorts the case with f_ComperItem and stops, asks for a Rupy
 * completion or goes on to f_Anana. f_Anana starts the charge through payment_, whose callback
 * f_UpgradeTool changes level, coins and items and redraws the page. f_ResumePaid joins the same
 * path at f_Anana for payments kept from an earlier run.
 */
#include "game/economy/upgrade_tool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/items/inventory.h"
#include "game/items/item_names.h"
#include "game/persistence/save_manager.h"

namespace game {

UpgradeToolManager* UpgradeToolManager::m_Instance = nullptr;

UpgradeToolManager::UpgradeToolManager(engine::Engine& engine, Player_Data& player, Inventory& inventory,
                                       Currency_Manager& currency, SaveManager& saves,
                                       Server_Currencies& api, Screen& ui, std::vector<ToolUpgrade> p_Tools,
                                       ToolUpgrade p_Node)
    : c_ToolUpgrade(std::move(p_Tools)),
      m_Node(std::move(p_Node)),
      engine_(engine),
      player_(player),
      inventory_(inventory),
      saves_(saves),
      ui_(ui),
      payment_(currency, api, ui, saves) {
  m_Instance = this;
}

UpgradeToolManager::~UpgradeToolManager() {
  // Cleared only while it still points here, so destroying an older manager does not blank the
  // pointer a newer one has set.
  if (m_Instance == this) m_Instance = nullptr;
}

int UpgradeToolManager::f_Level(int p_Stall, int p_Page) const {
  const int e = f_Entry(p_Stall, p_Page);
  // An entry outside m_LevelTool counts as fully upgraded. f_UpgradeTool refuses that level, so it
  // cannot write past the end of the vector.
  if (e < 0 || e >= static_cast<int>(player_.m_LevelTool.size())) return kMaxLevel;
  return std::clamp(player_.m_LevelTool[static_cast<size_t>(e)], 0, kMaxLevel);
}

const Upgrade* UpgradeToolManager::f_Step(int p_Stall, int p_Page) const {
  const ToolUpgrade* steps = nullptr;
  // f_Entry gives the node entry for page 1 of any stall, so the limit to stall 0 has to be made
  // here.
  if (p_Page == 1) steps = p_Stall == 0 ? &m_Node : nullptr;
  else if (p_Stall >= 0 && p_Stall < static_cast<int>(c_ToolUpgrade.size())) steps = &c_ToolUpgrade[static_cast<size_t>(p_Stall)];
  const int level = f_Level(p_Stall, p_Page);
  if (!steps || level >= static_cast<int>(steps->m_Upgrades.size())) return nullptr;
  // The level is the index of the step that leaves it: at level 2 this is m_Upgrades[2], the step
  // to level 3.
  return &steps->m_Upgrades[static_cast<size_t>(level)];
}

// Worked out from the inventory's prices at each call, which is why f_Anana takes the price once
// and carries it to the end of the purchase.
int UpgradeToolManager::f_Price(const Upgrade& p_Step) const { return step_price(p_Step, inventory_.f_Prices()); }

UpgradeToolManager::Path UpgradeToolManager::f_ComperItem(int p_Stall, int p_Page) const {
  const Upgrade* step = f_Step(p_Stall, p_Page);
  if (!step) return Path::Locked;
  // Tokens are tested before coins and items because the Rupy prompt does not make up for missing
  // tokens. With both tokens and coins short the answer is NeedAnanas, and the prompt is not
  // raised.
  if (player_.m_AnanasToken < step->m_AnanasRequired) return Path::NeedAnanas;
  if (player_.m_RecehCurrency() < f_Price(*step) || !items_cover(held_for(inventory_, *step), *step))
    return Path::RupyPrompt;
  return Path::Upgrade;
}

// ------------------------------------------------------------------------------ page

void UpgradeToolManager::f_BuildPage(engine::Widget& p_Parent) {
  // Panels are appended to panels_, so a page built earlier must be let go with f_DropPage before
  // this runs again.
  const engine::Strings& s = engine_.strings();
  auto& root = p_Parent.add<engine::Panel>("Tools");
  current_ = &root.add<engine::Text>("Current");
  current_info_ = &root.add<engine::Text>("CurrentInfo");
  for (int i = 0; i < kPanels; ++i) {
    Panel p;
    p.root = &root.add<engine::Panel>("Panel" + std::to_string(i));
    p.title = &p.root->add<engine::Text>("Title");
    p.info = &p.root->add<engine::Text>("Info");
    p.price = &p.root->add<engine::Text>("Price");
    p.ananas = &p.root->add<engine::Text>("Ananas");
    p.items = &p.root->add<engine::Text>("Items");
    p.black = &p.root->add<engine::Image>("Black");
    p.black->sprite = "lock";
    // The handler captures the index and not the Panel, since p is a local that is copied into
    // panels_ afterwards.
    p.button = &s.add_button(*p.root, "Upgrade", "Labels", "Upgrade", [this, i] { f_Upgrade(i); });
    panels_.push_back(p);
  }
}

void UpgradeToolManager::f_DropPage() {
  // Only the pointers are let go; the widgets belong to their parent. With no panels and a null
  // current_, f_UpdateTool does nothing, so an upgrade answered after the page has closed still
  // finishes.
  panels_.clear();
  current_ = current_info_ = nullptr;
}

engine::Button* UpgradeToolManager::f_PanelButton(int p_Panel) const {
  return p_Panel >= 0 && p_Panel < static_cast<int>(panels_.size()) ? panels_[static_cast<size_t>(p_Panel)].button
                                                                     : nullptr;
}

namespace {

// The table's value at a level, held to the last row when the table is shorter: with 3 rows, level
// 4 reads index 2. An empty table gives a dash.
template <class T>
std::string at(const std::vector<T>& p_Table, int p_Level) {
  if (p_Table.empty()) return "-";
  return std::to_string(p_Table[static_cast<size_t>(std::clamp(p_Level, 0, static_cast<int>(p_Table.size()) - 1))]);
}

}  // namespace

std::string UpgradeToolManager::f_InfoTool(int p_Entry, int p_Level) const {
  const Player_Data& p = player_;
  engine::Strings::Args args;
  switch (p_Entry) {
    case 0: args = {{"p", at(p.m_InfoMiningTool, p_Level)}, {"p1", at(p.m_InfoMiningTool2, p_Level)}}; break;
    case 1: args = {{"p", at(p.m_InfoCarpantryTool, p_Level)}, {"p1", at(p.m_InfoMiningTool2, p_Level)}}; break;
    case 2: {
      const auto& t = p.m_InfoFishingTool;
      // With no rows the arguments stay empty and the text is still fetched below.
      if (t.empty()) break;
      const auto& r = t[static_cast<size_t>(std::clamp(p_Level, 0, static_cast<int>(t.size()) - 1))];
      // The casts cut off the fraction instead of rounding, so 2.7 shows as 2.
      args = {{"p", std::to_string(static_cast<int>(r.first))}, {"p1", std::to_string(static_cast<int>(r.second))}};
      break;
    }
    case 3: args = {{"p", at(p.m_InfoFarminTool, p_Level)}}; break;
    case 4: args = {{"p", at(p.m_InfoBreedingTool, p_Level)}}; break;
    // Takes in the node entry, which reads the same table as the second value of the mining tool.
    default: args = {{"p", at(p.m_InfoMiningTool2, p_Level)}}; break;
  }
  return engine_.strings().get("Home", "Stat" + std::to_string(p_Entry), args);
}

std::string UpgradeToolManager::f_ToolName(int p_Entry) const {
  return engine_.strings().get("Home", "Tool" + std::to_string(p_Entry));
}

void UpgradeToolManager::f_PickItemUpdate(int p_Stall, int p_Page) {
  // This selection is what f_Upgrade and f_UpgradeWithRupy act on later, so it must be set before
  // the redraw and before a button is used.
  m_Stall = p_Stall;
  m_IndexTool = p_Page;
  f_UpdateTool();
}

void UpgradeToolManager::f_UpdateTool() {
  for (int i = 0; i < static_cast<int>(panels_.size()); ++i) f_UpdatePanel(i);
  if (!current_) return;
  const int entry = f_Entry(m_Stall, m_IndexTool);
  const int level = f_Level(m_Stall, m_IndexTool);
  current_->text = engine_.strings().get("Home", "ToolCurrent", {{"p", f_ToolName(entry)}, {"p1", std::to_string(level)}});
  // The node page shows the drop at the mining tool's level.
  current_info_->text = f_InfoTool(entry, entry == kNodeEntry ? f_Level(0, 0) : level);
}

void UpgradeToolManager::f_UpdatePanel(int p_Panel) {
  Panel& p = panels_[static_cast<size_t>(p_Panel)];
  const int level = f_Level(m_Stall, m_IndexTool);
  const ToolUpgrade* steps = m_IndexTool == 1 ? (m_Stall == 0 ? &m_Node : nullptr)
                             : m_Stall < static_cast<int>(c_ToolUpgrade.size()) ? &c_ToolUpgrade[static_cast<size_t>(m_Stall)]
                                                                                 : nullptr;
  // Done steps are hidden; the current one is usable; later ones show darkened.
  const bool shown = steps && p_Panel >= level && p_Panel < static_cast<int>(steps->m_Upgrades.size());
  p.root->set_active(shown);
  if (!shown) return;
  const Upgrade& step = steps->m_Upgrades[static_cast<size_t>(p_Panel)];
  const engine::Strings& s = engine_.strings();
  // A panel's index is the level it starts from, while its title and stat show the level it leads
  // to. At level 1, panel 0 is hidden, panel 1 is usable and shows level 2, and panels 2 and 3 are
  // darkened.
  p.title->text = s.get("Home", "ToolStep", {{"p", f_ToolName(f_Entry(m_Stall, m_IndexTool))}, {"p1", std::to_string(p_Panel + 1)}});
  p.info->text = f_InfoTool(f_Entry(m_Stall, m_IndexTool), p_Panel + 1);
  p.price->text = std::to_string(f_Price(step));
  p.ananas->text = std::to_string(player_.m_AnanasToken) + "/" + std::to_string(step.m_AnanasRequired);
  // The held counts, m_RequiredItem and m_Size are read with one index below, so the three must
  // keep the same order and length.
  const std::vector<int> held = held_for(inventory_, step);
  std::string items;
  for (size_t i = 0; i < step.m_RequiredItem.size(); ++i) {
    if (!items.empty()) items += ", ";
    items += f_ItemName(engine_.strings(), step.m_RequiredItem[i]->m_LootName) + " " + std::to_string(held[i]) + "/" + std::to_string(step.m_Size[i]);
  }
  p.items->text = items;
  p.black->set_active(p_Panel > level);
  // Usable even when the player cannot pay, because the click is what leads to the Rupy prompt or
  // the token check.
  p.button->usable = p_Panel == level;
}

// ------------------------------------------------------------------------------ upgrading

void UpgradeToolManager::f_Upgrade(int p_Panel) {
  engine_.audio().play("click4");
  // The level is read afresh, so a click on a panel that is no longer the current step ends here.
  if (p_Panel != f_Level(m_Stall, m_IndexTool)) return;
  // The kept payment is looked for before f_ComperItem, since a balance already lowered by that
  // payment could otherwise turn the click away.
  const Upgrade* step = f_Step(m_Stall, m_IndexTool);
  // An upgrade paid in a run that ended before its answer is asked again as it was paid.
  if (step && payment_.f_Kept(f_Purchase(m_Stall, m_IndexTool, p_Panel))) return f_Anana(m_Stall, m_IndexTool, 0);
  switch (f_ComperItem(m_Stall, m_IndexTool)) {
    case Path::Locked: return;
    // The step cannot be null in this case or the next, as f_ComperItem answers Locked when there
    // is none. The result of f_Covers is not needed because nothing is charged here.
    case Path::NeedAnanas: payment_.f_Covers(player_.m_AnanasToken, step->m_AnanasRequired, 3, "ANANAS"); return;
    case Path::RupyPrompt:
      // Nothing is taken yet; the purchase goes on when f_UpgradeWithRupy is called.
      rupy_prompt_asked.emit(step->m_Size, held_for(inventory_, *step), f_Price(*step), step->m_Rupy, p_Panel);
      return;
    case Path::Upgrade: f_Anana(m_Stall, m_IndexTool, 0); return;
  }
}

void UpgradeToolManager::f_Anana(int p_Stall, int p_Page, int p_Rupy) {
  const Upgrade* step = f_Step(p_Stall, p_Page);
  if (!step) return;
  // Level and price are fixed here and captured by value, so the callback finishes this request
  // even if the selection or the prices change meanwhile. The second callback only redraws the
  // page.
  const int level = f_Level(p_Stall, p_Page), price = f_Price(*step);
  payment_.f_Charge(
      f_Purchase(p_Stall, p_Page, level), step->m_AnanasRequired, p_Rupy, [this, p_Stall, p_Page, level, price] { f_UpgradeTool(p_Stall, p_Page, level, price); },
      [this] { f_UpdateTool(); });
}

void UpgradeToolManager::f_UpgradeWithRupy(int p_Rupy) {
  const Path path = f_ComperItem(m_Stall, m_IndexTool);
  if (f_Pending() || path == Path::Locked) return;
  // A kept payment skips the token and Rupy checks below, just as in f_Upgrade.
  if (payment_.f_Kept(f_Purchase(m_Stall, m_IndexTool, f_Level(m_Stall, m_IndexTool))))
    return f_Anana(m_Stall, m_IndexTool, p_Rupy);
  if (path == Path::NeedAnanas) return;
  if (payment_.f_Covers(player_.m_RupyCurrency, p_Rupy, 1, "RUPY")) f_Anana(m_Stall, m_IndexTool, p_Rupy);
}

std::string UpgradeToolManager::f_Purchase(int p_Stall, int p_Page, int p_Level) {
  // Stall 2, page 0, level 1 gives "tool:2:0:1". The level makes each step a purchase of its own,
  // and f_ResumePaid reads this layout back, so the two must change together.
  return kPurchase + std::to_string(p_Stall) + ":" + std::to_string(p_Page) + ":" + std::to_string(p_Level);
}

void UpgradeToolManager::f_ResumePaid() {
  if (player_.m_FirstLogin || f_Pending()) return;
  for (const std::string& purchase : payment_.f_KeptOf(kPurchase)) {
    // Numbers that cannot be read stay at -1, for which f_Step returns null, so such a name is
    // forgotten.
    int stall = -1, page = -1, level = -1;
    std::sscanf(purchase.c_str() + std::strlen(kPurchase), "%d:%d:%d", &stall, &page, &level);
    // "tool:2:0:1" is asked again while stall 2 stands at level 1, and dropped once it stands at
    // level 2.
    if (!f_Step(stall, page) || f_Level(stall, page) != level) {
      payment_.f_Forget(purchase);  // upgraded already
      continue;
    }
    f_Anana(stall, page, 0);
    // Stops after starting one, as only one upgrade may wait at a time; further kept names are
    // left for a later call.
    return;
  }
}

void UpgradeToolManager::f_UpgradeTool(int p_Stall, int p_Page, int p_Level, int p_Price) {
  const int entry = f_Entry(p_Stall, p_Page);
  // Only the step the tokens were asked for is bought, once.
  if (f_Level(p_Stall, p_Page) != p_Level || p_Level >= kMaxLevel) return;
  // Taken before the level is raised: f_Step goes by the current level and would afterwards give
  // the next step, whose items would then be removed.
  const Upgrade step = *f_Step(p_Stall, p_Page);
  // The index is in range, because an entry outside the vector reads as kMaxLevel and has already
  // returned above.
  player_.m_LevelTool[static_cast<size_t>(entry)] = p_Level + 1;
  engine_.audio().play("duit");
  // A Rupy completion can go through with fewer coins than the price, so the result stops at zero:
  // 50 coins against a price of 80 leave 0, not -30.
  player_.m_RecehCurrency(std::max<int64_t>(0, static_cast<int64_t>(player_.m_RecehCurrency()) - p_Price));
  tool_level_raised.emit(entry);
  take_items(inventory_, step);
  ui_.f_UpdateCurrency();
  f_UpdateTool();
  tool_upgraded.emit(entry, p_Level + 1);
  // Saved last, once level, coins and items have all changed, so that a save does not hold the new
  // level with the old items.
  saves_.f_SaveMarket();
  saves_.f_SaveProgress();
}

}  // namespace game
