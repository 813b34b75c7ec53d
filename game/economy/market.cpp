/*
 * Runs the market screen: selling items at one stall at a time, and that stall's upgrade, buy and
 * build pages. m_IDMarket holds the stall and m_IndexTabMarket the page; the tab buttons go
 * through f_SetPage, which redraws from both. Picking a grid cell stores its stack in m_ItemSell
 * and raises m_ItemPick, and the sale methods then pay for the stack, lower it, refill the grid
 * and save. The home and tool upgrades raise a Rupy prompt by signal, and its Yes button calls
 * back the upgrade that asked. While the screen shows, f_Update keeps the slider, labels and tab
 * buttons in step with this state.
 */
#include "game/economy/market.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/core/tutorial_guide.h"
#include "game/economy/upgrade_home.h"
#include "game/economy/upgrade_tool.h"
#include "game/items/item_names.h"
#include "game/persistence/save_manager.h"
#include "game/world.h"

namespace game {

Market* Market::m_Instance = nullptr;

namespace {

constexpr float kCursorSell = -145.0f;
constexpr float kCursorTool = -213.44409f;
// The Node, Buy and Build tabs share one cursor height, because f_Update shows just one of them
// for a given stall: Node at 0, Build at 1, Buy at 2..4.
constexpr float kCursorOther = -283.4441f;
constexpr float kRecUpgradeWorldY = -1241.732f;

// Title text and the mastery switched to, by stall.
constexpr const char* kTitles[Market::kStalls] = {"Mining", "Carpentry", "Fish", "Farming", "Breeding"};
// Indexed by stall, so the order must match kTitles and the stall numbers used across the market.
constexpr Enum::e_MasteryType kMasteries[Market::kStalls] = {Enum::e_MasteryType::MINING,
                                                             Enum::e_MasteryType::CARPENTRY,
                                                             Enum::e_MasteryType::FISHING,
                                                             Enum::e_MasteryType::FARMING,
                                                             Enum::e_MasteryType::BREEDING};


void toggle(engine::Widget* w) {
  if (w) w->set_active(!w->active());
}

// The bonus table entry of mastery level L: one entry per level 1..10, the same entry the
// player information screen shows (19 + L); 0 for a level or table without one.
int bonus_percent(const std::vector<int32_t>& p_Table, int p_Level) {
  const int i = 19 + p_Level;
  // Level 1 reads index 20 and level 10 index 29. A table of 25 entries gives 0 from level 6 on,
  // since 19 + 6 is already past its end.
  if (p_Level < 1 || i >= static_cast<int>(p_Table.size())) return 0;
  return p_Table[static_cast<size_t>(i)];
}

using engine::add_button;

}  // namespace

Market::Market(const MarketCollaborators& c, engine::Widget& p_Parent)
    : c_(c), engine_(c.world.engine()), player_(c.player), home_(c.home), tools_(c.tools) {
  m_Instance = this;
  // Comes first: the lines below and the frame update use the widgets it creates.
  f_Build(p_Parent);
  f_HookTutorial();
  m_TabSell->set_active(true);
  m_TabUpgrade->set_active(false);
  // The two prompts differ in the flag they pass: true sends a later Yes to the house upgrade,
  // false to the tools.
  home_prompt_ = home_.rupy_prompt_asked.connect(
      [this](const std::vector<int>& required, const std::vector<int>& held, int price, int rupy) {
        f_SizeRupy(required, held, price, rupy, true, 0);
      });
  tool_prompt_ = tools_.rupy_prompt_asked.connect(
      [this](const std::vector<int>& required, const std::vector<int>& held, int price, int rupy, int panel) {
        f_SizeRupy(required, held, price, rupy, false, panel);
      });
  // Start: the amount field's end of edit, the inventory check.
  m_Input->on_end_edit = [this](const std::string& t) { f_InputAmount(t); };
  c_.inventory.f_CheckItem();
  // Connected last, when the widgets that f_Update reads on each frame exist.
  update_ = engine_.loop().on_update([this](float) { f_Update(); });
}

Market::~Market() {
  if (m_Instance == this) m_Instance = nullptr;
}

// ------------------------------------------------------------------------------ widgets

void Market::f_Build(engine::Widget& p_Parent) {
  auto& shop = p_Parent.add<engine::Panel>("Shop");
  shop.set_active(false);
  m_Screen = &shop;
  m_TittleShop = &shop.add<engine::Text>("Title");
  m_NpcName = &shop.add<engine::Text>("NpcName");
  m_LocalizedStringEvent = &shop.add<engine::Text>("Line");
  f_BuildKeepers(shop);
  f_BuildTabs(shop);
  // Closing asks for interface tab 8, the same call the street uses to open this screen.
  engine_.strings().add_button(shop, "Close", "Labels", "CloseMarket", [this] { c_.game.f_OpenTabGame(8); });
  f_BuildSellPage(shop);
  m_TabUpgrade = &shop.add<engine::Panel>("TabUpgrade");
  m_RecUpgrade = &m_TabUpgrade->add<engine::Panel>("RecUpgrade");
  m_TabBuy = &shop.add<engine::Panel>("TabBuy");
  m_TabBuy->set_active(false);
  m_TabBuild = &shop.add<engine::Panel>("TabBuild");
  m_TabBuild->set_active(false);
  m_TabBuildHome = &m_TabBuild->add<engine::Panel>("BuildHome");
  m_HouseImage = &m_TabBuildHome->add<engine::Image>("House");
  f_BuildPrompts(shop);
}

void Market::f_BuildKeepers(engine::Widget& p_Shop) {
  auto& chars = p_Shop.add<engine::Panel>("Keepers");
  // Keeper i belongs to stall i. They start hidden, and f_DisplayChar shows one by that index.
  for (int i = 0; i < kStalls; ++i) {
    auto& img = chars.add<engine::Image>("Keeper" + std::to_string(i));
    img.sprite = "npc_market_" + std::to_string(i);
    img.set_active(false);
    m_CharImages.push_back(&img);
  }
}

void Market::f_BuildTabs(engine::Widget& p_Shop) {
  const engine::Strings& strings = engine_.strings();
  auto& tabs = p_Shop.add<engine::Panel>("Tabs");
  m_Cursor = &tabs.add<engine::Image>("Cursor");
  strings.add_button(tabs, "Sell", "Labels", "Sell", [this] { f_TabSell(); });
  m_BtnUpgrade = &strings.add_button(tabs, "Upgrade", "Labels", "Tools", [this] { f_TabUpgrade(); });
  // Despite its name this is a tab button, not a page: Tools and Node both open page 2 and differ
  // in the second argument given to f_PickItemUpdate.
  m_TabNode = &strings.add_button(tabs, "Node", "Labels", "MiningNode", [this] { f_TabNode(); });
  m_BtnBuy = &strings.add_button(tabs, "Buy", "Labels", "Buy", [this] { f_TabBuy(); });
  m_BtnBuild = &strings.add_button(tabs, "Build", "Labels", "Build", [this] { f_TabBuild(); });
  m_UpToolBadge = &tabs.add<engine::Image>("UpToolBadge");
}

void Market::f_BuildSellPage(engine::Widget& p_Shop) {
  m_TabSell = &p_Shop.add<engine::Panel>("TabSell");
  f_BuildSellGrid(*m_TabSell);
  m_ProfileImage = &m_TabSell->add<engine::Image>("Chosen");
  const engine::Strings& strings = engine_.strings();
  // Holds the three sell buttons. It stays hidden until f_DetailItem has a stack for them to act
  // on, and f_Init hides it again.
  btnSellAll = &m_TabSell->add<engine::Panel>("btnSellAll");
  btnSellAll->set_active(false);
  // Selling some goes to the amount pop-up, with its own Confirm button; selling a stack or a
  // whole kind asks for a yes first.
  m_BtnSellSome = &strings.add_button(*btnSellAll, "SellSome", "Labels", "SellSome", [this] { f_TabSellPopUp(); });
  m_BtnSellStack = &strings.add_button(*btnSellAll, "SellStack", "Labels", "SellStack",
                                       [this] { f_ConfirmationWindonws(kConfirmStack); });
  m_BtnSellKind = &strings.add_button(*btnSellAll, "SellKind", "Labels", "SellKind",
                                      [this] { f_ConfirmationWindonws(kConfirmKind); });
  f_BuildSellPopUp(p_Shop);
  f_BuildSellConfirmation(p_Shop);
}

void Market::f_BuildSellGrid(engine::Widget& p_TabSell) {
  auto& grid = p_TabSell.add<engine::Panel>("Grid");
  for (int i = 0; i < kGridCells; ++i) {
    // m_Items owns the cell objects. Each keeps pointers to the widgets made below, so those
    // widgets must exist whenever a cell is shown, cleared or refreshed.
    auto cell = std::make_unique<Item>(engine_.strings());
    auto& b = grid.add<engine::Button>("Cell" + std::to_string(i));
    cell->m_Widget = &b;
    cell->m_Picture = &b.add<engine::Image>("Icon");
    cell->m_NameText = &b.add<engine::Text>("Name");
    cell->m_AmountText = &b.add<engine::Text>("Amount");
    cell->m_PriceText = &b.add<engine::Text>("Price");
    cell->m_PointerMark = &b.add<engine::Image>("Pointer");
    // The button remembers its index, not a stack, so a click acts on whatever the cell holds at
    // that moment.
    b.on_click = [this, i] { f_PickItemSell(static_cast<size_t>(i)); };
    cell->f_Clear();
    m_Items.push_back(std::move(cell));
  }
}

void Market::f_BuildSellPopUp(engine::Widget& p_Shop) {
  m_TabSellPopUp = &p_Shop.add<engine::Panel>("SellPopUp");
  m_TabSellPopUp->set_active(false);
  m_Slider = &m_TabSellPopUp->add<engine::Slider>("Slider");
  m_Input = &m_TabSellPopUp->add<engine::InputField>("Amount");
  m_AmountItem = &m_TabSellPopUp->add<engine::Text>("AmountText");
  m_ItemPrice = &m_TabSellPopUp->add<engine::Text>("PriceText");
  m_ImageCurrency = &m_TabSellPopUp->add<engine::Image>("Currency");
  m_ImageCurrency->sprite = "icon_receh";
  // Both step buttons and the text field work through the slider, which stays the one source of
  // the amount.
  add_button(*m_TabSellPopUp, "Less", "-1", [this] { f_AddAmount(-1); });
  add_button(*m_TabSellPopUp, "More", "+1", [this] { f_AddAmount(1); });
  m_BtnConfirmSell =
      &engine_.strings().add_button(*m_TabSellPopUp, "Confirm", "Labels", "Sell", [this] { f_SellItem(); });
  engine_.strings().add_button(*m_TabSellPopUp, "Close", "Labels", "CancelSale", [this] { f_TabSellPopUp(); });
}

void Market::f_BuildSellConfirmation(engine::Widget& p_Shop) {
  m_PopupConfirmation = &p_Shop.add<engine::Panel>("Confirmation");
  m_PopupConfirmation->set_active(false);
  auto close_confirmation = [this] { m_PopupConfirmation->set_active(false); };
  const engine::Strings& strings = engine_.strings();
  // The order of these two pushes is what f_ConfirmationWindonws indexes, so it must agree with
  // kConfirmStack and kConfirmKind.
  m_BtnYesSellSelections.push_back(&strings.add_button(*m_PopupConfirmation, "YesStack", "Labels", "YesSellStack",
                                                      [this, close_confirmation] {
    close_confirmation();
    f_SellAll();
  }));
  m_BtnYesSellSelections.push_back(&strings.add_button(*m_PopupConfirmation, "YesKind", "Labels", "YesSellAll",
                                                      [this, close_confirmation] {
    close_confirmation();
    f_AllSellItem();
  }));
  strings.add_button(*m_PopupConfirmation, "No", "Labels", "No", [this, close_confirmation] {
    f_Click();
    close_confirmation();
  });
}

void Market::f_BuildPrompts(engine::Widget& p_Shop) {
  m_PopupRupy = &p_Shop.add<engine::Panel>("PopupRupy");
  m_PopupRupy->set_active(false);
  m_TextUpgradeRupyAmount = &m_PopupRupy->add<engine::Text>("Text");
  engine_.strings().add_button(*m_PopupRupy, "Yes", "Labels", "UseRupy", [this] { f_YessUseRupy(); });
  engine_.strings().add_button(*m_PopupRupy, "No", "Labels", "NotNow", [this] { f_PopupRupy(); });
}

// ------------------------------------------------------------------------------ helpers

// The stall pages point the tutorial's player on through the tutorial's hands and pop-up.
void Market::f_HookTutorial() {
  // The hooks capture the guide itself rather than this screen, so the guide must outlive them.
  TutorialGuide* t = &c_.tutorial;
  m_Hooks.close_pointer = [t] { t->f_MarketPointer(-1); };
  m_Hooks.open_pointer = [t](int p_Pointer) { t->f_MarketPointer(p_Pointer); };
  m_Hooks.tutorial_popup = [t](int p_Popup, int p_Pointer) {
    t->f_PopUpTutorial(p_Popup, 0);
    // A negative pointer leaves the hands as they are; the upgrade and build pages pass -1 with
    // their second pop-up.
    if (p_Pointer >= 0) t->f_MarketPointer(p_Pointer);
  };
  m_Hooks.tutorial_popup_index = [t] { return t->m_PopupIndex; };
  m_Hooks.set_tutorial_popup_index = [t](int p_Index) { t->m_PopupIndex = p_Index; };
}

bool Market::f_Tutorial() const { return player_.m_FirstLogin; }

int Market::f_TutorialStep() const { return c_.game.m_IndexTutorial; }

void Market::f_Click() { engine_.audio().play("click4"); }

void Market::f_Line(const std::string& p_Key) {
  // Keys are S1 to S4 for fixed lines, or M followed by stall and line number for the keepers' own
  // lines.
  c_.game.f_ChangeString(m_LocalizedStringEvent, "Market", p_Key);
}

void Market::f_RegisterBack(engine::Widget* p_Panel) { c_.game.f_ESC(p_Panel); }

void Market::f_Pay(int64_t p_Amount) {
  // Limits the 64-bit sum before it is narrowed: a negative sum pays 0, and one above 2147483647
  // pays exactly that, instead of wrapping around.
  c_.currency.f_AddReceh(static_cast<int32_t>(std::clamp<int64_t>(p_Amount, 0, std::numeric_limits<int32_t>::max())));
}

void Market::f_ReportSale(float p_Amount) { c_.game.f_CheckQuest(e_Goaltype::Sell, "", p_Amount); }

void Market::f_SaveSale() {
  // The Receh change has saved the market section already; the inventory is in progress.
  c_.saves.f_SaveProgress();
}

void Market::f_MoveRecUpgrade() {
  const engine::Widget* parent = m_RecUpgrade->parent();
  // Turns the wanted world height into a local one: under a parent at world y 500 the local y
  // becomes -1741.732. Without a parent the two are the same.
  const float parent_y = parent ? parent->world_position().y : 0;
  m_RecUpgrade->local_position.y = kRecUpgradeWorldY - parent_y;
}

void Market::f_SetPage(int p_Page, float p_CursorY) {
  // Pages are 1 sell, 2 upgrade, 3 buy and 4 build. The number must be stored first, because
  // f_UpdateTabSell reads it to choose the panel.
  m_IndexTabMarket = p_Page;
  f_UpdateTabSell();
  m_Cursor->local_position.y = p_CursorY;
}

// ------------------------------------------------------------------------------ pages

void Market::f_TabSell() {
  f_Click();
  f_SetPage(1, kCursorSell);
  // Each visit to the page starts from zero instead of the amount left from the last choice.
  m_Slider->set_value(0);
  if (!f_Tutorial()) return;
  if (m_Hooks.close_pointer) m_Hooks.close_pointer();
  const int step = f_TutorialStep();
  if (!m_Hooks.open_pointer) return;
  // At step 83 the player goes on to the tools tab, marked by hand 0. Steps 39, 50 and 66 go on to
  // Buy and step 92 to Build, marked by hand 1.
  if (step == 83) m_Hooks.open_pointer(0);
  else if (step == 39 || step == 50 || step == 66 || step == 92) m_Hooks.open_pointer(1);
}

void Market::f_TabUpgrade() {
  f_Click();
  const bool tutorial = f_Tutorial();
  // The tutorial opens this page at a single step and stall. The click has played already, so a
  // refused tap is still heard.
  if (tutorial && !(f_TutorialStep() == 83 && m_IDMarket == 0)) return;
  f_SetPage(2, kCursorTool);
  tools_.f_PickItemUpdate(m_IDMarket, 0);
  f_MoveRecUpgrade();
  if (!tutorial) return;
  if (m_Hooks.close_pointer) m_Hooks.close_pointer();
  // The first visit shows pop-up 3 with hand 5, later ones pop-up 4 without a hand. A missing
  // index hook counts as a first visit.
  const bool first = !m_Hooks.tutorial_popup_index || m_Hooks.tutorial_popup_index() == 0;
  if (m_Hooks.tutorial_popup) m_Hooks.tutorial_popup(first ? 3 : 4, first ? 5 : -1);
}

void Market::f_TabNode() {
  f_Click();
  // The node page stays closed for the whole tutorial.
  if (f_Tutorial()) return;
  f_SetPage(2, kCursorOther);
  tools_.f_PickItemUpdate(m_IDMarket, 1);
  f_MoveRecUpgrade();
}

void Market::f_TabBuy() {
  f_Click();
  const bool tutorial = f_Tutorial();
  const int step = f_TutorialStep();
  if (tutorial) {
    // These pairs of step and stall repeat those in ManageMarket::f_TutorialAllows; a change to
    // one must be made in both.
    const bool asked = (step == 39 && m_IDMarket == 2) || (step == 50 && m_IDMarket == 3) ||
                       (step == 66 && m_IDMarket == 4);
    if (!asked) return;
    if (m_Hooks.close_pointer) m_Hooks.close_pointer();
  }
  f_SetPage(3, kCursorOther);
  m_Slider->set_value(0);
  // The check above lets only steps 39, 50 and 66 through, so the last case, hand 4, is step 66.
  if (tutorial && m_Hooks.open_pointer) m_Hooks.open_pointer(step == 39 ? 2 : step == 50 ? 3 : 4);
}

void Market::f_TabBuild() {
  f_Click();
  const bool tutorial = f_Tutorial();
  if (tutorial && f_TutorialStep() != 92) return;
  f_SetPage(4, kCursorOther);
  // The house page is drawn from the current level each time it opens, so a house built since the
  // last visit is taken into account.
  home_.f_UpdateDisplayHome(player_.m_Homelevel);
  if (!tutorial) return;
  if (m_Hooks.close_pointer) m_Hooks.close_pointer();
  // As on the upgrade page: pop-up 1 with hand 6 first, then pop-up 2 with no hand.
  const bool first = !m_Hooks.tutorial_popup_index || m_Hooks.tutorial_popup_index() == 0;
  if (m_Hooks.tutorial_popup) m_Hooks.tutorial_popup(first ? 1 : 2, first ? 6 : -1);
}

void Market::f_UpdateTabSell() {
  // Changing page drops the choice, so the sell buttons cannot act on a stack picked before.
  f_Init();
  m_TabBuy->set_active(m_IndexTabMarket == 3);
  m_TabUpgrade->set_active(m_IndexTabMarket == 2);
  m_TabSell->set_active(m_IndexTabMarket == 1);
  // Build takes every number outside 1..3, so an unexpected page still shows a panel.
  m_TabBuild->set_active(m_IndexTabMarket < 1 || m_IndexTabMarket > 3);
  if (m_IndexTabMarket == 1) {
    f_UniqueDialogue();
  } else {
    f_Line(m_IndexTabMarket == 2 ? "S2" : "S3");
    f_Click();
  }
  c_.inventory.f_CheckItem();
  const Player_Data* p = &player_;
  // The stall index doubles as the tool index. A stall without an entry in the list counts as
  // level 0.
  const int level = m_IDMarket >= 0 && m_IDMarket < static_cast<int>(p->m_LevelTool.size())
                        ? p->m_LevelTool[static_cast<size_t>(m_IDMarket)]
                        : 0;
  c_.game.f_OnToollevelMax(level, kMaxToolLevel, m_UpToolBadge);
}

// ------------------------------------------------------------------------------ grid and choice

void Market::f_ItemsShort(int p_Type) {
  Inventory* inv = &c_.inventory;
  // The stall index is cast straight to an item type, so the first enumerators must follow the
  // stall order. The result lands in the inventory's shared list, which the next line draws.
  inv->f_ShortItems(static_cast<e_TypeNode>(p_Type));
  f_UpdateUiInventory(inv->m_ItemsShort);
}

void Market::f_UpdateUiInventory(const std::vector<ItemStack>& p_Item) {
  for (size_t i = 0; i < m_Items.size(); ++i) {
    // Cells past the end of the list are emptied, so stacks from another stall do not linger;
    // stacks past the last cell are not shown.
    if (i < p_Item.size()) m_Items[i]->f_Show(p_Item[i]);
    else m_Items[i]->f_Clear();
  }
}

void Market::f_PickItemSell(size_t p_Cell) {
  if (p_Cell >= m_Items.size()) return;
  Item& cell = *m_Items[p_Cell];
  // Tapping an empty cell changes nothing, and the earlier choice stays.
  if (!cell.m_Item || cell.m_Size <= 0) return;
  for (auto& c : m_Items) c->m_Pointer = false;
  m_ItemPick = true;
  f_DetailItem(cell.m_Item);
  cell.m_Pointer = true;
}

void Market::f_DetailItem(const ItemStack& p_Index) {
  // Drops the old choice first, so a null stack leaves none. Do not pass m_ItemSell itself, which
  // this line would empty before it is read.
  m_ItemSell.reset();
  if (p_Index) {
    f_DialogueNpcMarket("", p_Index);
    m_ItemSell = p_Index;
    const LootDatabase_Scriptable* def = c_.inventory.f_FindItem(p_Index->m_ItemName);
    // An item missing from the database can still be sold; its picture is just blank.
    m_ProfileImage->sprite = def ? def->m_LootImage : std::string();
    m_ProfileImage->set_active(true);
    m_ItemPick = true;
    btnSellAll->set_active(true);
  }
  f_Click();
}

void Market::f_Init() {
  // Clearing this flag is what blocks a sale: m_ItemSell keeps its stack, but the sale methods
  // need both.
  m_ItemPick = false;
  m_ProfileImage->sprite.clear();
  m_ProfileImage->set_active(false);
  AllPrice = 0;
  btnSellAll->set_active(false);
  for (auto& c : m_Items) c->m_Pointer = false;
}

void Market::f_Reset(int p_Index) {
  c_.inventory.f_CheckItem();
  // The grid is refilled before f_Init clears the marks, so the cells end up both current and
  // unmarked.
  f_ItemsShort(p_Index);
  f_Init();
}

// ------------------------------------------------------------------------------ selling

void Market::f_TabSellPopUp() {
  if (m_ItemPick && m_ItemSell) {
    // Opens and closes alike: the SellSome button, the Close button and f_SellItem each flip the
    // same panel.
    toggle(m_TabSellPopUp);
    f_RegisterBack(m_TabSellPopUp);
    // The range is set before the value, so the slider covers the chosen stack and not the
    // previous one.
    m_Slider->max = static_cast<float>(std::max(0, m_ItemSell->m_Amount));
    m_Slider->set_value(0);
    m_SliderAmount = 0;
    // Works out the bonus per piece now, because f_SellItem uses m_PriceInflasi without computing
    // it.
    f_Inflasi();
  }
  f_Click();
}

void Market::f_AddAmount(int p_Amount) {
  m_Slider->set_value(m_Slider->value + static_cast<float>(p_Amount));
  // Read back from the slider instead of added up, so a step past the end of the stack is not
  // counted.
  m_SliderAmount = static_cast<int>(m_Slider->value);
}

void Market::f_InputAmount(const std::string& p_Index) {
  int v = 0;
  auto [end, ec] = std::from_chars(p_Index.data(), p_Index.data() + p_Index.size(), v);
  // The whole text must be a number: "12" gives 12, while "12a", an empty field or a number too
  // large for int gives 0.
  if (ec != std::errc() || end != p_Index.data() + p_Index.size()) v = 0;
  // Typed amounts go through the slider, whose range ends at the stack.
  m_Slider->set_value(static_cast<float>(v));
  m_SliderAmount = static_cast<int>(m_Slider->value);
}

void Market::f_SellItem() {
  if (!m_ItemPick || !m_ItemSell) return;
  // The stack may have been used up elsewhere since it was picked; the choice is then dropped
  // without a sale.
  if (m_ItemSell->m_Amount <= 0) {
    c_.inventory.f_CheckItem();
    m_ItemSell.reset();
    return;
  }
  // Limited once more to what the stack holds now, since m_SliderAmount is only as fresh as the
  // last slider reading.
  const int amount = std::clamp(m_SliderAmount, 0, m_ItemSell->m_Amount);
  if (amount == 0) {
    // Nothing on the slider: nothing sold, nothing reported.
    m_TabSellPopUp->set_active(false);
    return;
  }
  // A second handle to the same stack, so lowering its amount lowers the inventory's, and the
  // price can still be read after the grid is refilled.
  const ItemStack stack = m_ItemSell;
  stack->m_Amount -= amount;
  // Selling 3 pieces at price 50 with a bonus of 5 pays 3 * 55 = 165. Widening to 64 bits comes
  // before the multiplication, so a large stack does not overflow.
  f_Pay(static_cast<int64_t>(amount) * (static_cast<int64_t>(stack->m_Price) + m_PriceInflasi));
  f_ItemsShort(m_IDMarket);
  // Only an emptied stack ends the choice; with pieces left, the player can go on selling from it.
  if (stack->m_Amount <= 0) f_Reset(m_IDMarket);
  toggle(m_TabSellPopUp);
  f_RegisterBack(m_TabSellPopUp);
  f_ReportSale(static_cast<float>(stack->m_Price));
  engine_.audio().play("duit");
  f_SaveSale();
}

void Market::f_SellAll() {
  if (!m_ItemPick || !m_ItemSell) return;
  engine_.audio().play("duit");
  // Computed here because this path does not go through the amount pop-up.
  f_Inflasi();
  const ItemStack stack = m_ItemSell;
  // Taken before the stack is set to 0 below, since the payment depends on it.
  const int64_t amount = std::max(0, stack->m_Amount);
  f_Pay(amount * stack->m_Price + amount * m_PriceInflasi);
  stack->m_Amount = 0;
  f_ItemsShort(m_IDMarket);
  f_Reset(m_IDMarket);
  btnSellAll->set_active(false);
  f_ReportSale(static_cast<float>(stack->m_Price));
  f_SaveSale();
}

void Market::f_AllSellItem() {
  Inventory* inv = &c_.inventory;
  if (!m_ItemPick || !m_ItemSell) return;
  // The stall's kind, filtered afresh: the shared filtered list may have been rebuilt by
  // another screen since the grid was filled. The listed stacks are the inventory's own
  // objects: price them before any is cleared.
  inv->f_ShortItems(static_cast<e_TypeNode>(m_IDMarket));
  // A copy of the list, not of the stacks: f_ItemsShort and the clear below change the shared
  // list, while these handles still reach the inventory's stacks.
  const std::vector<ItemStack> listed = inv->m_ItemsShort;
  int64_t total = 0;
  for (const auto& s : listed) total += static_cast<int64_t>(std::max(0, s->m_Amount)) * s->m_Price;
  // The sum is built in 64 bits and capped at the largest int, the type of AllPrice.
  AllPrice = static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
  const int paid = AllPrice;  // the reset below clears AllPrice
  // Stacks are matched by name, so each inventory stack named in the list is emptied.
  for (auto& s : inv->f_Stacks())
    for (const auto& l : listed)
      if (s->m_ItemName == l->m_ItemName) s->m_Amount = 0;
  f_Pay(paid);
  if (paid > 1) engine_.audio().play("duit");
  // Redraws the grid from the emptied stacks. It has to come before the shared list is cleared.
  f_ItemsShort(m_IDMarket);
  inv->f_CheckItem();
  inv->m_ItemsShort.clear();
  btnSellAll->set_active(false);
  // The chosen stack was normally part of the sale and is now empty, so the choice goes too; a
  // stack of another kind would keep its amount and stay chosen.
  if (m_ItemSell->m_Amount <= 0) f_Reset(m_IDMarket);
  f_ReportSale(static_cast<float>(paid));
  f_SaveSale();
}

void Market::f_ConfirmationWindonws(int index) {
  f_Click();
  // The two sales share one prompt, so both Yes buttons are hidden and just the one asked for is
  // shown. An index outside the list leaves only No.
  for (auto* b : m_BtnYesSellSelections) b->set_active(false);
  m_PopupConfirmation->set_active(true);
  if (index >= 0 && index < static_cast<int>(m_BtnYesSellSelections.size()))
    m_BtnYesSellSelections[static_cast<size_t>(index)]->set_active(true);
}

void Market::f_Inflasi() {
  m_PriceInflasi = 0;
  const Player_Data* p = &player_;
  if (!m_ItemSell) return;
  // The bonus belongs to two stalls, and the mastery index is not the stall index: stall 0 reads
  // mastery 0, but stall 3 reads mastery 2. Elsewhere, or at mastery level 0, it stays 0.
  if (m_IDMarket == 0 && !p->m_PlayerLevelMastery.empty() && p->m_PlayerLevelMastery[0] > 0)
    m_PriceInflasi = f_InflasiMineral(m_ItemSell->m_Price);
  if (m_IDMarket == 3 && p->m_PlayerLevelMastery.size() > 2 && p->m_PlayerLevelMastery[2] > 0)
    m_PriceInflasi += f_InflasiCrops(m_ItemSell->m_Price);
}

int Market::f_InflasiMineral(int p_Price) const {
  const Player_Data* p = &player_;
  if (p->m_PlayerLevelMastery.empty()) return 0;
  // The bonus per piece is rounded down: 15 percent of 250 is 37, and 10 percent of 6 is 0. The
  // product is formed in 64 bits to avoid overflow.
  return static_cast<int>(static_cast<int64_t>(p_Price) * bonus_percent(p->m_DataMining, p->m_PlayerLevelMastery[0]) / 100);
}

int Market::f_InflasiCrops(int p_Price) const {
  const Player_Data* p = &player_;
  // Farming is the third mastery, so the list needs three entries before index 2 may be read.
  if (p->m_PlayerLevelMastery.size() < 3) return 0;
  return static_cast<int>(static_cast<int64_t>(p_Price) * bonus_percent(p->m_DataFarming, p->m_PlayerLevelMastery[2]) / 100);
}

// ------------------------------------------------------------------------------ titles and lines

void Market::f_TittleMarket(int p_Index) {
  if (p_Index < 0 || p_Index >= kStalls) return;
  // Gives the same keys as the street's buttons, "MiningStall" for stall 0, so both show one
  // translated name. An index outside the stalls keeps the old title.
  engine_.strings().bind(*m_TittleShop, "Labels", std::string(kTitles[p_Index]) + "Stall");
  c_.game.f_ChangeActivity(kMasteries[p_Index]);
}

void Market::f_DisplayChar(int p_Index) {
  for (auto* img : m_CharImages) img->set_active(false);
  if (p_Index >= 0 && p_Index < static_cast<int>(m_CharImages.size()))
    m_CharImages[static_cast<size_t>(p_Index)]->set_active(true);
  f_Click();
}

void Market::f_UniqueDialogue() {
  const int drawn = engine_.random().range(0, 4);
  if (m_UniqueDialogue == 1) {
    t_IdText = drawn;
    f_localitazion(drawn);
    m_UniqueDialogue = 0;
  } else {
    f_Line("S1");
    f_Click();
  }
}

void Market::f_localitazion(int t_Id) { f_Line("M" + std::to_string(m_IDMarket) + std::to_string(t_Id)); }

void Market::f_DialogueNpcOP(const std::string&, int t_Id) { f_localitazion(t_Id); }

void Market::f_DialogueNpcMarket(const std::string&, const ItemStack& p_ItemSell) {
  if (!p_ItemSell) return;
  t_ItemPrice =
      f_ItemName(engine_.strings(), p_ItemSell->m_ItemName) + " <sprite=0>" + std::to_string(p_ItemSell->m_Price) + "?";
  // The line is chosen first, then its Itemprice argument is filled with the name and price.
  f_Line("S4");
  c_.game.f_UpdateLocalizString(m_LocalizedStringEvent, "Itemprice", t_ItemPrice);
}

// ------------------------------------------------------------------------------ Rupy completion

float Market::f_RupyShare(const std::vector<int>& p_Required, const std::vector<int>& p_Held, int p_Price, int p_Receh,
                          int p_RupyCurr) {
  constexpr int kCoinUnit = 10000;
  // The price counts in whole units of 10000, added to the item counts. Price 60000 and 4 required
  // items make 10 units; with 30000 Receh and 2 of the items, 5 are owned. Half is missing, so a
  // full Rupy price of 25 becomes 12.5.
  int total = p_Price / kCoinUnit;
  // Capped at the price, as held items are at their requirement, so a surplus of one thing cannot
  // stand in for a lack of another.
  int owned = std::min(p_Receh, p_Price) / kCoinUnit;
  for (size_t i = 0; i < p_Required.size(); ++i) {
    total += p_Required[i];
    // A requirement without a matching held entry counts as none held.
    const int held = i < p_Held.size() ? p_Held[i] : 0;
    owned += std::min(held, p_Required[i]);
  }
  // Nothing counted (a small price and no items): the whole Rupy price is asked.
  if (total <= 0) return static_cast<float>(p_RupyCurr);
  const float owned_share = static_cast<float>(owned) / static_cast<float>(total) * 100.0f;
  return static_cast<float>(p_RupyCurr) / 100.0f * (100.0f - owned_share);
}

void Market::f_SizeRupy(const std::vector<int>& p_RequiredtItemSize, const std::vector<int>& p_AmountItem, int p_Price,
                        int p_RupyCurr, bool p_Home, int p_Level) {
  t_IndexLevelRupy = p_Level;
  const int receh = player_.m_RecehCurrency();
  f_PopupRupyUpgrade(f_RupyShare(p_RequiredtItemSize, p_AmountItem, p_Price, receh, p_RupyCurr), p_RupyCurr);
  // Remembered until the player answers, when f_YessUseRupy reads it to choose the upgrade.
  m_IsHouseRupy = p_Home;
}

void Market::f_PopupRupyUpgrade(float p_Amount, int) {
  // Opened, not toggled: a prompt still open from another upgrade takes the new amount.
  m_PopupRupy->set_active(true);
  f_RegisterBack(m_PopupRupy);
  const int rupy = static_cast<int>(std::ceil(p_Amount));
  // Fractions round up, so 12.5 asks for 13, and a share of 0, with everything already owned,
  // still costs 1.
  m_UpgradeRupyAmount = rupy == 0 ? 1 : rupy;
  m_TextUpgradeRupyAmount->args = {{"p", std::to_string(m_UpgradeRupyAmount)}};
  engine_.strings().bind(*m_TextUpgradeRupyAmount, "Labels", "RupyAsk");
}

void Market::f_PopupRupy() {
  f_Click();
  toggle(m_PopupRupy);
}

void Market::f_YessUseRupy() {
  f_Click();
  // Moves the tutorial past its first pop-up: the upgrade and build pages test this index for 0
  // and will show their second one.
  if (f_Tutorial() && m_Hooks.set_tutorial_popup_index) m_Hooks.set_tutorial_popup_index(1);
  // Closed before the upgrade runs, so a prompt that the upgrade raises anew stays open instead of
  // being toggled away.
  toggle(m_PopupRupy);
  // The upgrade checks and reserves what it needs before the Rupy is taken.
  if (m_IsHouseRupy) home_.f_UpgradeWithRupy(m_UpgradeRupyAmount);
  else tools_.f_UpgradeWithRupy(m_UpgradeRupyAmount);
}

// ------------------------------------------------------------------------------ tab 8 and frames

void Market::f_OnOpened() {
  c_.inventory.f_CheckItem();
  f_Init();
  f_SellItem();
  f_TabSell();
  // Raised after f_TabSell, whose own greeting would otherwise use it up; the next
  // f_UniqueDialogue call then picks a keeper's line.
  m_UniqueDialogue = 1;
}

void Market::f_Update() {
  if (!m_Screen->active_in_hierarchy()) return;
  const Player_Data* p = &player_;
  // Names are stored one place after the stall index, so stall 2 reads entry 3. A missing entry
  // leaves the name blank.
  const size_t npc = static_cast<size_t>(m_IDMarket + 1);
  m_NpcName->text = npc < p->m_NameNpc.size() ? engine_.strings().get(Player_Data::kNpcNameTable, p->m_NameNpc[npc]) : std::string();
  // Renewed each frame, because the chosen stack can shrink or vanish while the slider is open;
  // without a choice the range is 0.
  m_Slider->max = m_ItemSell ? static_cast<float>(std::max(0, m_ItemSell->m_Amount)) : 0.0f;
  if (m_Slider->value > m_Slider->max) m_Slider->set_value(m_Slider->max);
  // This is how a slider dragged by hand reaches the amount that f_SellItem sells.
  m_SliderAmount = static_cast<int>(m_Slider->value);
  m_AmountItem->text = std::to_string(m_SliderAmount);
  const int64_t shown = m_ItemSell ? static_cast<int64_t>(m_SliderAmount) * m_ItemSell->m_Price : 0;
  m_ItemPrice->text = std::to_string(shown);
  // Decides which page tabs a stall offers; the same stalls 2..4 are the ones f_TabBuy accepts in
  // the tutorial.
  m_BtnBuy->set_active(m_IDMarket >= 2 && m_IDMarket <= 4);
  m_BtnBuild->set_active(m_IDMarket == 1);
  m_TabNode->set_active(m_IDMarket == 0);
  if (m_IndexTabMarket == 4 && p) {
    const int h = p->m_Homelevel;
    // Shows the house that would be built next, so level 1 shows "house_2". Above kLastHouseLevel
    // there is no next one, and the carpentry stall hides the panel.
    if (h <= kLastHouseLevel) m_HouseImage->sprite = "house_" + std::to_string(h + 1);
    if (m_IDMarket == 1) m_TabBuildHome->set_active(h <= kLastHouseLevel);
  }
  for (auto& c : m_Items)
    if (c->m_Widget->active_in_hierarchy()) c->f_Refresh();
}

}  // namespace game
