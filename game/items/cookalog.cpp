/*
 * Shows the collection book: a list of entries, one for each catalogue item, and an info view for
 * a single item. Entry, item and collected flag share one index, so the three must stay in the
 * same order. The widgets are made when the screen is built; f_UpdateCookalog then fills them, on
 * opening the tab and when an item is collected while the book is visible. The list and the info
 * view take turns, with f_OpenInfo flipping both at once.
 */
#include "game/items/cookalog.h"

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/screen.h"
#include "game/items/inventory.h"
#include "game/items/item_names.h"

namespace game {

Cookalog* Cookalog::m_Instance = nullptr;

namespace {

// About 0.88 in all four channels, so a collected icon is slightly dimmed and slightly
// see-through.
constexpr engine::Color kCollected{225 / 255.0f, 225 / 255.0f, 225 / 255.0f, 225 / 255.0f};
constexpr engine::Color kDark{0, 0, 0, 1};
constexpr engine::Color kClear{1, 1, 1, 0};
constexpr int kKinds = 5;  // Mineral .. Mob

}  // namespace

Cookalog::Cookalog(engine::Engine& engine, Game_Manager& game, Inventory& inventory, Screen& ui)
    : engine_(engine), inventory_(inventory), ui_(ui) {
  m_Instance = this;
  // The widget pointers are set in this callback and not in the constructor, which is why both
  // signal handlers below test m_Panel first.
  ui.f_OnBuilt([this](engine::Widget& p_UI) { f_Build(p_UI); });
  tab_toggled_ = game.tab_toggled.connect([this](int p_Index) {
    if (p_Index == kTab && m_Panel && m_Panel->active()) f_Opened();
  });
  // A hidden book needs no refresh here, because f_Opened fills it again the next time its tab is
  // opened.
  collected_ = inventory.cookalog_entry_collected.connect([this](const std::string&) {
    if (m_Panel && m_Panel->active_in_hierarchy()) f_UpdateCookalog();
  });
}

Cookalog::~Cookalog() {
  // Left alone if another Cookalog has taken the pointer over in the meantime.
  if (m_Instance == this) m_Instance = nullptr;
}

// ------------------------------------------------------------------------------ widgets

void Cookalog::f_Build(engine::Widget& p_UI) {
  const engine::Strings& s = engine_.strings();
  m_Panel = &p_UI.add<engine::Panel>("Cookalog");
  m_Panel->set_active(false);
  s.add_text(*m_Panel, "Title", "Cookalog", "Title");
  f_BuildTabs(*m_Panel);
  m_FoodGameobject = &m_Panel->add<engine::Panel>("Entries");
  // Entries of an earlier build hold pointers to that build's widgets, so they go before new ones
  // are made.
  m_FoodexBar.clear();
  for (size_t i = 0; i < inventory_.m_Items.size(); ++i) {
    // Held by unique_ptr because the click handler keeps the entry's address, which must not
    // change as m_FoodexBar grows.
    auto e = std::make_unique<Cookalog_GameObject>();
    e->m_Button = &m_FoodGameobject->add<engine::Button>("Entry" + std::to_string(i));
    e->m_ImageItem = &e->m_Button->add<engine::Image>("Icon");
    e->m_Label = &e->m_Button->add<engine::Text>("Label");
    Cookalog_GameObject* entry = e.get();
    e->m_Button->on_click = [this, entry] { f_InfoCookalog(*entry); };
    m_FoodexBar.push_back(std::move(e));
  }
  f_BuildInfo(*m_Panel);
  s.add_button(*m_Panel, "Close", "Cookalog", "Close", [this] { m_Panel->set_active(false); });
  ui_.m_Tabs[kTab] = m_Panel;
}

void Cookalog::f_BuildTabs(engine::Widget& p_Panel) {
  const engine::Strings& s = engine_.strings();
  auto& tabs = p_Panel.add<engine::Panel>("Tabs");
  m_TabButton.clear();
  for (int k = 0; k < kKinds; ++k)
    m_TabButton.push_back(&s.add_button(tabs, "Tab" + std::to_string(k), "Cookalog", "Kind" + std::to_string(k),
                                        [this, k] { f_Short(k); }));
  // Added after the kinds, so it sits at index 5 behind tabs 0 to 4.
  m_TabButton.push_back(&s.add_button(tabs, "All", "Cookalog", "All", [this] { f_All(); }));
}

void Cookalog::f_BuildInfo(engine::Widget& p_Panel) {
  const engine::Strings& s = engine_.strings();
  m_InfoGameobject = &p_Panel.add<engine::Panel>("Info");
  // Starts hidden while the entry list starts visible. f_OpenInfo only flips the two, so they have
  // to begin in opposite states.
  m_InfoGameobject->set_active(false);
  m_Image = &m_InfoGameobject->add<engine::Image>("Picture");
  m_NameFood = &m_InfoGameobject->add<engine::Text>("Name");
  m_RankText = &m_InfoGameobject->add<engine::Text>("Rank");
  m_TypeText = &m_InfoGameobject->add<engine::Text>("Type");
  m_Destext = &m_InfoGameobject->add<engine::Text>("Description");
  m_From = &m_InfoGameobject->add<engine::Image>("From");
  s.add_button(*m_InfoGameobject, "Back", "Cookalog", "Back", [this] { f_OpenInfo(); });
}

// ------------------------------------------------------------------------------ filling

bool Cookalog::f_IsCollected(size_t p_Index) const {
  // An index beyond the flags counts as not collected, so a flag list shorter than the catalogue
  // is harmless to read.
  return p_Index < inventory_.m_CookalogCollect.size() && inventory_.m_CookalogCollect[p_Index] == 1;
}

void Cookalog::f_Opened() {
  m_NameFood->text.clear();
  m_RankText->text.clear();
  m_TypeText->text.clear();
  m_Image->color = kClear;
  m_From->color = kClear;
  engine_.strings().bind(*m_Destext, "DesItem", "dt150");
  // Both states are set outright instead of flipped, so the book opens on the list even if it was
  // closed on the info view. The kind filter is not reset, and the entries hidden by the last tab
  // stay hidden.
  m_InfoGameobject->set_active(false);
  m_FoodGameobject->set_active(true);
  f_UpdateCookalog();
}

void Cookalog::f_UpdateCookalog() {
  // A save from an older, shorter catalogue gains flags for the new items.
  inventory_.f_FitCookalog();
  for (size_t a = 0; a < m_FoodexBar.size() && a < inventory_.m_Items.size(); ++a) {
    Cookalog_GameObject& e = *m_FoodexBar[a];
    const LootDatabase_Scriptable& item = inventory_.m_Items[a];
    // The name and kind copied here are what f_InfoCookalog and f_Short work from, so this fill
    // has to run before a click or a filter can give the right result.
    e.m_NameId = item.m_LootName;
    e.m_ImageItem->sprite = item.m_LootImage;
    e.m_Type = item.m_Type;
    const bool collected = f_IsCollected(a);
    e.m_ImageItem->color = collected ? kCollected : kDark;
    // An entry not yet collected cannot be clicked, which keeps its info view closed; its label
    // gets no name either.
    e.m_Button->usable = collected;
    f_ShowItemName(engine_.strings(), *e.m_Label, collected ? item.m_LootName : std::string());
    // The placeholder stack of the home is no food: it is not listed.
    if (item.m_Type == e_TypeNode::bug) e.m_Button->set_active(false);
  }
}

void Cookalog::f_Short(int p_Id) {
  engine_.audio().play("click4");
  for (auto& e : m_FoodexBar) {
    const int kind = static_cast<int>(e->m_Type);
    // The Mob tab takes in Fish as well; the other tabs match their own kind alone.
    e->m_Button->set_active(kind == p_Id || (p_Id == static_cast<int>(e_TypeNode::Mob) && e->m_Type == e_TypeNode::Fish));
  }
  m_IdSelectBtn = p_Id;
}

void Cookalog::f_All() {
  engine_.audio().play("click4");
  // Shows the entries of all kinds again but keeps the placeholder hidden, as f_UpdateCookalog
  // does.
  for (auto& e : m_FoodexBar) e->m_Button->set_active(e->m_Type != e_TypeNode::bug);
  m_IdSelectBtn = kAllTab;
}

void Cookalog::f_OpenInfo() {
  m_InfoGameobject->set_active(!m_InfoGameobject->active());
  m_FoodGameobject->set_active(!m_FoodGameobject->active());
}

void Cookalog::f_InfoCookalog(const Cookalog_GameObject& p_Entry) {
  const LootDatabase_Scriptable* item = inventory_.f_FindItem(p_Entry.m_NameId);
  // Leaves the list open when the name is not in the inventory's items.
  if (!item) return;
  const engine::Strings& s = engine_.strings();
  f_ShowItemName(s, *m_NameFood, item->m_LootName);
  s.bind(*m_Destext, "DesItem", item->m_IdLocal);
  s.bind(*m_RankText, "Labels", "Rarity" + std::string(rarity_name(item->m_Rarity)));
  // Where it comes from: the book's line for the place, else the place as the record names it.
  const std::string from = "From" + item->m_FromName;
  // With m_FromName "River" the book is asked for "FromRiver"; if it has no such line, "River"
  // itself is shown.
  m_TypeText->text = s.get("Cookalog", "TypeFrom",
                           {{"p", s.get("Cookalog", "Kind" + std::to_string(static_cast<int>(item->m_Type)))},
                            {"p1", s.has("Cookalog", from) ? s.get("Cookalog", from) : item->m_FromName}});
  // Looked up again by name because the collected flag goes by catalogue position, and a negative
  // index means the item was not found.
  const int index = inventory_.f_ItemIndex(item->m_LootName);
  m_Image->sprite = item->m_ImageCookalog;
  m_Image->color = index >= 0 && f_IsCollected(static_cast<size_t>(index)) ? engine::Color{} : kDark;
  m_From->sprite = item->m_LootFrom;
  // An item without an origin picture gets a fully transparent image, so nothing is drawn for it.
  m_From->color = item->m_LootFrom.empty() ? kClear : engine::Color{};
  // Comes last, so the view is filled before it shows. As a flip, it relies on the list being the
  // open view when an entry is clicked.
  f_OpenInfo();
}

// Names of the collected items in catalogue order, leaving out the placeholder even if its flag is
// set.
std::vector<std::string> Cookalog::f_Collected() const {
  std::vector<std::string> out;
  for (size_t a = 0; a < inventory_.m_Items.size(); ++a)
    if (f_IsCollected(a) && inventory_.m_Items[a].m_Type != e_TypeNode::bug) out.push_back(inventory_.m_Items[a].m_LootName);
  return out;
}

}  // namespace game
