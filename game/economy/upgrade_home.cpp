/*
 * Takes the house build from display through payment to its effect. A refresh by
 * f_UpdateDisplayHome copies the step of the given level into t_Level, t_Price and the two amount
 * lists, draws it on the registered pages and chooses m_Path. The build button, the Rupy
 * completion and the resuming of a kept payment refresh first, then act on that state. The payment
 * answers through callbacks: a confirmation runs f_Action, which takes coins and items, raises the
 * level, signals listeners and saves, while a refusal refreshes the pages.
 */
#include "game/economy/upgrade_home.h"

#include <algorithm>
#include <charconv>

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/items/inventory.h"
#include "game/items/item_names.h"
#include "game/persistence/save_manager.h"

namespace game {

UpgradeHome* UpgradeHome::m_Instance = nullptr;

namespace {

// A page gets its rows up front; a longer step would list its first five items, while the cover
// check and the taking still go through the whole list.
constexpr size_t kRows = 5;

// A 32-bit float in its shortest decimal form ("0.0642").
std::string float_text(float v) {
  // Without a precision, to_chars writes the fewest digits that read back as the same float and
  // ignores the locale. It adds no terminator, so the string is built from the range up to end.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

UpgradeHome::UpgradeHome(engine::Engine& engine, Game_Manager& game, Player_Data& player, Inventory& inventory, Currency_Manager& currency,
                         SaveManager& saves, Server_Currencies& api, Screen& ui,
                         ToolUpgrade p_Home, std::vector<std::string> p_NameHouse)
    : m_Home(std::move(p_Home)),
      m_NameHouse(std::move(p_NameHouse)),
      engine_(engine),
      player_(player),
      inventory_(inventory),
      saves_(saves),
      ui_(ui),
      payment_(currency, api, ui, saves) {
  m_Instance = this;
  ui.f_OnBuilt([this](engine::Widget& p_UI) { f_BuildPanel(p_UI); });
  tab_toggled_ = game.tab_toggled.connect([this](int p_Index) {
    if (p_Index == kPanelTab) f_UpdateDisplayHome(player_.m_Homelevel);
  });
}

UpgradeHome::~UpgradeHome() {
  // A later instance may have taken the pointer over, and its registration must survive this
  // destructor.
  if (m_Instance == this) m_Instance = nullptr;
}

// ------------------------------------------------------------------------------ page

void UpgradeHome::f_BuildPage(engine::Widget& p_Parent) {
  const engine::Strings& s = engine_.strings();
  auto& root = p_Parent.add<engine::Panel>("Upgrade");
  Page page;
  page.root = &root;
  page.name = &root.add<engine::Text>("Name");
  page.level = &root.add<engine::Text>("Level");
  page.regen = &root.add<engine::Text>("Regen");
  page.price = &root.add<engine::Text>("Price");
  page.ananas = &root.add<engine::Text>("Ananas");
  page.rupy = &root.add<engine::Text>("Rupy");
  page.finished = &s.add_text(root, "Finished", "Home", "HouseFinished");
  page.finished->set_active(false);
  auto& items = root.add<engine::Panel>("Items");
  for (size_t i = 0; i < kRows; ++i) {
    ControlTabUpdateGameObject r;
    r.m_Root = &items.add<engine::Panel>("Item" + std::to_string(i));
    r.m_Image = &r.m_Root->add<engine::Image>("Icon");
    r.m_NameText = &r.m_Root->add<engine::Text>("Name");
    r.m_Amount = &r.m_Root->add<engine::Text>("Amount");
    r.m_CheckList = &r.m_Root->add<engine::Image>("Check");
    r.m_CheckList->sprite = "icon_check";
    r.m_Root->set_active(false);
    page.rows.push_back(r);
  }
  page.build = &s.add_button(root, "Build", "Labels", "Build", [this] { f_BtnUpgradeOnclik(); });
  // The page holds plain pointers into the widget tree and refreshes write through them, so
  // f_DropPage must run while the widgets still exist. The figures stay blank until the next
  // f_UpdateDisplayHome.
  pages_.push_back(page);
}

void UpgradeHome::f_DropPage(const engine::Widget& p_Parent) {
  std::erase_if(pages_, [&p_Parent](const Page& p) { return p.root->parent() == &p_Parent; });
}

engine::Button* UpgradeHome::f_BuildButton(const engine::Widget& p_Parent) const {
  for (const auto& p : pages_)
    if (p.root->parent() == &p_Parent) return p.build;
  return nullptr;
}

void UpgradeHome::f_BuildPanel(engine::Widget& p_UI) {
  auto& panel = p_UI.add<engine::Panel>("HouseUpgrade");
  panel.set_active(false);
  engine_.strings().add_button(panel, "Close", "Labels", "Close", [&panel] { panel.set_active(false); });
  f_BuildPage(panel);
  ui_.m_Tabs[kPanelTab] = &panel;
}

float UpgradeHome::f_Regen(int p_Level) const {
  if (p_Level < 0 || p_Level >= static_cast<int>(player_.m_RegenEnergy.size())) return 0;
  return player_.m_RegenEnergy[static_cast<size_t>(p_Level)];
}

int UpgradeHome::f_Price(int p_Step) const {
  // An index outside the table gives 0, which means no step rather than a free one.
  if (p_Step < 0 || p_Step >= static_cast<int>(m_Home.m_Upgrades.size())) return 0;
  return step_price(m_Home.m_Upgrades[static_cast<size_t>(p_Step)], inventory_.f_Prices());
}

void UpgradeHome::f_ShowFinished() {
  m_CurItemAmount.clear();
  m_RequiredtItemSize.clear();
  m_Path = Path::Finished;
  const engine::Strings& s = engine_.strings();
  for (auto& page : pages_) {
    s.bind(*page.name, "Etc", "House" + std::to_string(kMaxLevel));
    for (auto* t : {page.level, page.regen, page.price, page.ananas, page.rupy}) t->text.clear();
    for (auto& r : page.rows) r.m_Root->set_active(false);
    page.finished->set_active(true);
    page.build->set_active(false);
  }
}

void UpgradeHome::f_ShowPage(Page& p_Page, const Upgrade& p_Step, int p_Level) {
  const engine::Strings& s = engine_.strings();
  // The page advertises the result of the build: at p_Level 3 it shows the regen of level 4, the
  // name entry House4 and level 5, because displayed levels count from 1 while stored ones start
  // at 0.
  const float regen = f_Regen(p_Level + 1);
  // The second argument is half the rate: 0.0642 is passed as "0.0642" and "0.0321".
  p_Page.regen->args = {{"p", float_text(regen)}, {"p1", float_text(regen * 0.5f)}};
  s.bind(*p_Page.regen, "Home", "Regen");
  p_Page.level->args = {{"p", std::to_string(p_Level + 2)}};
  s.bind(*p_Page.level, "Home", "BuildLevel");
  s.bind(*p_Page.name, "Etc", "House" + std::to_string(p_Level + 1));
  p_Page.price->text = std::to_string(t_Price);
  p_Page.ananas->text = std::to_string(p_Step.m_AnanasRequired);
  p_Page.rupy->text = std::to_string(p_Step.m_Rupy);
  p_Page.finished->set_active(false);
  p_Page.build->set_active(true);
  // The step drawn before may have used more rows than this one, so they are all hidden first.
  for (auto& r : p_Page.rows) r.m_Root->set_active(false);
  for (size_t i = 0; i < p_Step.m_RequiredItem.size() && i < p_Page.rows.size(); ++i) {
    ControlTabUpdateGameObject& r = p_Page.rows[i];
    r.m_Root->set_active(true);
    r.m_Image->sprite = p_Step.m_RequiredItem[i]->m_LootImage;
    f_ShowItemName(engine_.strings(), *r.m_NameText, p_Step.m_RequiredItem[i]->m_LootName);
    // Both lists follow the order of m_RequiredItem. Held amounts are not capped: 7 held of 5
    // reads "7/5" with the check mark, 2 held reads "2/5" without it.
    r.m_Amount->text = std::to_string(m_CurItemAmount[i]) + "/" + std::to_string(m_RequiredtItemSize[i]);
    r.m_CheckList->set_active(m_CurItemAmount[i] >= m_RequiredtItemSize[i]);
  }
}

void UpgradeHome::f_UpdateDisplayHome(int p_Level) {
  // t_Level and t_Price are set nowhere else, and f_Charge, f_TellShortage and the prompt read
  // them, so a refresh has to come before any of those.
  t_Level = p_Level;
  // The finished house has no next step: nothing past the tables is read.
  if (p_Level < 0 || p_Level >= static_cast<int>(m_Home.m_Upgrades.size())) return f_ShowFinished();
  const Upgrade& step = m_Home.m_Upgrades[static_cast<size_t>(p_Level)];
  t_Price = f_Price(p_Level);
  m_CurItemAmount = held_for(inventory_, step);
  m_RequiredtItemSize = step.m_Size;
  for (auto& page : pages_) f_ShowPage(page, step, p_Level);
  f_CheckItemUpGrade(p_Level, player_.m_RecehCurrency());
}

// p_Price is the coin balance to test, not a price. Too few tokens is decided first and hides any
// lack of coins or items, since Rupy does not replace tokens. With the tokens held, a step priced
// 500 gives RupyPrompt for 400 coins, and Build for 500 coins if the items are covered too.
UpgradeHome::Path UpgradeHome::f_CheckItemUpGrade(int p_Level, int p_Price) {
  for (auto& page : pages_) page.build->usable = true;
  popUPAnanas = false;
  if (p_Level < 0 || p_Level >= static_cast<int>(m_Home.m_Upgrades.size())) return m_Path = Path::Finished;
  const Upgrade& step = m_Home.m_Upgrades[static_cast<size_t>(p_Level)];
  if (player_.m_AnanasToken < step.m_AnanasRequired) {
    popUPAnanas = true;
    return m_Path = Path::NeedAnanas;
  }
  m_IsPopupRupy = p_Price < f_Price(p_Level) || !items_cover(held_for(inventory_, step), step);
  return m_Path = m_IsPopupRupy ? Path::RupyPrompt : Path::Build;
}

// ------------------------------------------------------------------------------ building

void UpgradeHome::f_BtnUpgradeOnclik() {
  engine_.audio().play("click4");
  // Coins, items and level can change after the page was drawn, so the path is chosen again at the
  // click.
  f_UpdateDisplayHome(player_.m_Homelevel);
  // A build paid in a run that ended before its answer is asked again as it was paid.
  if (m_Path != Path::Finished && payment_.f_Kept(f_Purchase(t_Level))) return f_Charge(0);
  switch (m_Path) {
    case Path::Finished: return;
    case Path::NeedAnanas:
      // Called for its pop-up; the result is not needed, as this path already means the tokens
      // fall short.
      payment_.f_Covers(player_.m_AnanasToken, m_Home.m_Upgrades[static_cast<size_t>(t_Level)].m_AnanasRequired, 3,
                        "ANANAS");
      return;
    case Path::RupyPrompt: {
      // Away from the market (the house upgrade panel) there is no completion prompt: the
      // player is told what is short.
      if (rupy_prompt_asked.empty()) return f_TellShortage();
      const int rupy = m_Home.m_Upgrades[static_cast<size_t>(t_Level)].m_Rupy;
      rupy_prompt_asked.emit(m_RequiredtItemSize, m_CurItemAmount, t_Price, rupy);
      return;
    }
    case Path::Build: f_UpgradeHome(); return;
  }
}

void UpgradeHome::f_TellShortage() {
  const Upgrade& step = m_Home.m_Upgrades[static_cast<size_t>(t_Level)];
  // Coins are checked first, then items in step order, and the first shortage ends the check, so
  // one click raises one pop-up.
  if (!payment_.f_Covers(player_.m_RecehCurrency(), t_Price, 2, "RECEH")) return;
  for (size_t i = 0; i < step.m_RequiredItem.size() && i < m_CurItemAmount.size(); ++i) {
    const std::string missing = f_ItemName(engine_.strings(), step.m_RequiredItem[i]->m_LootName);
    if (!payment_.f_Covers(m_CurItemAmount[i], step.m_Size[i], 0, missing.c_str())) return;
  }
}

void UpgradeHome::f_UpgradeHome() {
  // Nothing is refreshed here: if the home level has moved on since the step was drawn, the stale
  // step is not charged.
  if (t_Level != player_.m_Homelevel || t_Level >= kMaxLevel) return;
  f_Charge(0);
}

void UpgradeHome::f_UpgradeWithRupy(int p_Rupy) {
  f_UpdateDisplayHome(player_.m_Homelevel);
  if (f_Pending() || m_Path == Path::Finished) return;
  // A kept payment is asked again before the balances are looked at, because its tokens or Rupy
  // may already be gone and the player would wrongly seem short.
  if (payment_.f_Kept(f_Purchase(t_Level))) return f_Charge(p_Rupy);
  if (m_Path == Path::NeedAnanas) return;
  if (payment_.f_Covers(player_.m_RupyCurrency, p_Rupy, 1, "RUPY")) f_Charge(p_Rupy);
}

std::string UpgradeHome::f_Purchase(int p_Step) { return kPurchase + std::to_string(p_Step); }

void UpgradeHome::f_ResumePaid() {
  // The tutorial leads the player back to its build, which asks the kept payment again.
  if (player_.m_FirstLogin || f_Pending()) return;
  // f_KeptOf returns its own list, so forgetting entries inside the loop does not disturb it. At
  // home level 4, "house:3" is dropped and "house:4" is charged again.
  for (const std::string& purchase : payment_.f_KeptOf(kPurchase)) {
    if (purchase != f_Purchase(player_.m_Homelevel) || player_.m_Homelevel >= kMaxLevel) {
      payment_.f_Forget(purchase);  // built already
      continue;
    }
    f_UpdateDisplayHome(player_.m_Homelevel);
    // The 0 has no effect here: for a kept purchase the payment sends the amounts stored with it.
    f_Charge(0);
    return;
  }
}

void UpgradeHome::f_Charge(int p_Rupy) {
  // The answer may come after another refresh has changed t_Level and t_Price, so the callback
  // carries copies of the figures that were charged.
  const int step = t_Level, price = t_Price;
  payment_.f_Charge(
      f_Purchase(step), m_Home.m_Upgrades[static_cast<size_t>(step)].m_AnanasRequired, p_Rupy,
      [this, step, price] { f_Action(step, price); }, [this] { f_UpdateDisplayHome(player_.m_Homelevel); });
}

void UpgradeHome::f_Action(int p_Step, int p_Price) {
  // Only the step the tokens were asked for is built, once.
  if (p_Step != player_.m_Homelevel || p_Step >= kMaxLevel) return;
  // A Rupy completion can arrive with fewer coins than the price, so the balance stops at 0: 300
  // coins against a price of 500 leave 0. The subtraction is done in 64 bits to keep it from
  // overflowing.
  player_.m_RecehCurrency(std::max<int64_t>(0, static_cast<int64_t>(player_.m_RecehCurrency()) - p_Price));
  ui_.f_UpdateCurrency();
  take_items(inventory_, m_Home.m_Upgrades[static_cast<size_t>(p_Step)]);
  const int level = std::min(kMaxLevel, p_Step + 1);
  // The level is raised before the signals go out, so listeners that read the player see the new
  // house.
  player_.m_Homelevel = level;
  if (level < static_cast<int>(m_NameHouse.size())) house_bought.emit(m_NameHouse[static_cast<size_t>(level)]);
  engine_.audio().play("duit");
  house_level_raised.emit(level);
  // Equality, not "at least", ties the signal to the single step from level 9 to 10.
  if (level == kSecretMissionLevel) secret_mission_reached.emit();
  f_UpdateDisplayHome(level);
  house_built.emit(level);
  // Saving comes last, so it includes what the listeners changed. Once this method returns, the
  // payment flushes the local file and then forgets the kept purchase.
  saves_.f_SaveMarket();
  saves_.f_SaveProgress();
}

}  // namespace game
