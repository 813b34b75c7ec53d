/*
 * Builds the game's interface as one widget tree, keeps raw pointers into it, and turns button
 * presses into calls on the game, player and inventory managers. f_BuildScene creates the tree,
 * runs the registered builders and fills in the current figures; the UIScene it returns takes the
 * tree down when the scene ends. The manager outlives the tree, so the operations and signal
 * handlers here test an element pointer before using it, and the coroutines test again after each
 * wait. The offline flag, the daily-dot value and the builder list stay in the manager and shape
 * the next build. Once built, the energy display and the dots are refreshed on every update of the
 * engine loop.
 */
#include "game/ui/ui_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/scene/scenes.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/items/inventory.h"
#include "game/server/api_manager.h"
#include "game/items/item_slot.h"
#include "game/world.h"

namespace game {

UI_Manager* UI_Manager::m_Instance = nullptr;

// The contents of the "UI" scene: the widget "UI" lives as long as the scene.
class UIScene : public engine::SceneContents {
 public:
  UIScene(UI_Manager& ui, engine::Widget& stage) : ui_(ui), stage_(stage) {}
  // Runs when the scene is unloaded. If the manager was destroyed first, m_Instance is no longer
  // &ui_ and the reference is only compared, not used. Otherwise the item slot goes first because
  // it was built on the inventory panel, and the root is copied to a local because f_ClearElements
  // nulls m_UIRoot. The pointers are cleared before the detach, so none is left pointing into a
  // removed tree.
  ~UIScene() override {
    if (UI_Manager::m_Instance != &ui_) return;
    ui_.m_ItemSlot.reset();
    engine::Widget* root = ui_.m_UIRoot;
    ui_.f_ClearElements();
    if (root) stage_.detach(root);
  }

 private:
  UI_Manager& ui_;
  engine::Widget& stage_;
};

namespace {

// Pads to two digits for the timers: 5 gives "05". A larger number is not cut, so 100 gives "100";
// the 16-byte buffer holds any 32-bit int with its sign.
std::string two(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

using engine::add_button;

}  // namespace

// Needs only the engine loop and the collaborators, not the widgets: signals and updates may
// arrive before the scene is built or after it is gone. The handlers capture this, so their
// connections are held as members of the manager.
UI_Manager::UI_Manager(World& world, const Collaborators& p_With)
    : world_(world),
      game_(p_With.game),
      player_(p_With.player),
      inventory_(p_With.inventory),
      saves_(p_With.saves),
      api_(p_With.api),
      currency_(p_With.currency),
      quests_(p_With.quests),
      m_Routines(world.engine().loop()) {
  m_Instance = this;
  m_UpdateConn = world.engine().loop().on_update([this](float) {
    f_UpdateEnergy();
    f_UpdateDots();
  });
  m_DailyClaimedConn = currency_.daily_claimed.connect([this] { f_DotDaily(0); });
  m_ClaimReadConn = api_.leaderboard_claim_received.connect([this] { f_RewardClaimReceived(); });
  m_FaceConn = player_.energy_face_changed.connect([this](int face) {
    // The portrait exists only while the scene does. A change that arrives without it is dropped,
    // and f_BuildScene calls f_EnergyFace after building to bring the new portrait up to date.
    if (!m_EnergyFace) return;
    m_EnergyFace->ints["face"] = face;
    m_EnergyFace->play("face" + std::to_string(face));
  });
}

// Handles the case where the manager goes before its scene. Clearing m_Instance first makes a
// later ~UIScene return at its check, so the tree is taken down once, here, and the dead manager
// is not touched.
UI_Manager::~UI_Manager() {
  if (m_Instance != this) return;
  m_Instance = nullptr;
  m_ItemSlot.reset();
  if (m_UIRoot) world_.engine().stage().detach(m_UIRoot);
  f_ClearElements();
}

// Returns element pointers to the unbuilt state. m_UIRoot being null is what f_Built reports and
// what f_OnBuilt tests. It frees no widget: the callers detach the root themselves. An element
// added to the builders here needs its reset as well, or the null checks would let a stale pointer
// through after an unload.
void UI_Manager::f_ClearElements() {
  m_UIRoot = m_InterfaceRoot = m_PopUpParent = nullptr;
  m_LoadingScreen = m_LoadingSign = m_PopUpTemplate = m_PopUpCollect = m_Fade = m_MoneyBar = nullptr;
  m_PopUpNeed = m_RewardGlobalPanel = nullptr;
  m_BtnClaimGlobal = nullptr;
  m_Banner = {};
  m_BannerSocial = {};
  m_BannerSwitch = nullptr;
  m_AdsDot = m_HideableButtons = nullptr;
  m_GlobalAnimator = nullptr;
  m_BtnHideGlobal = nullptr;
  m_GlobalButtons = {};
  m_QuestDot = m_QuestDot2 = m_DailyDot = nullptr;
  m_LanguagePointer = nullptr;
  m_RewardGlobalText = m_RewardGlobalPlace = nullptr;
  m_RewardGlobalAmounts = {};
  m_RewardGlobalPicture = nullptr;
  m_PopUpNeedText = nullptr;
  m_NeedPictures = {};
  m_NeedButtons = {};
  m_BottleButtons = m_EnergyRunsOut = m_Map = m_Inventory = m_BannedPanel = m_BadConnection = m_UpdatePanel = nullptr;
  m_OfflineMarker = nullptr;
  m_LoadingBar = nullptr;
  m_LoadingText = m_RecehText = m_RupyText = m_AnanasText = m_EnergyText = m_UnlimitedText = m_SleepText = nullptr;
  m_VersionText = m_UpdateText = m_QuestBonusText = nullptr;
  m_FadeAnimator = m_EnergyFace = nullptr;
  m_EnergyBar = m_LocationIcon = nullptr;
  m_BtnRefill = m_BtnAdsEnergy = nullptr;
  m_BtnBottle = {};
  m_BottleCount = {};
  m_Tabs = {};
}

// The order matters: the own widgets come first, so that the registered builders find their
// parents, and the figures are filled in last, when the texts they write to exist. The main
// interface stays hidden while the activity is Register.
std::unique_ptr<engine::SceneContents> UI_Manager::f_BuildScene() {
  auto& stage = world_.engine().stage();
  auto& ui = stage.add<engine::Panel>("UI");
  f_BuildWidgets(ui);
  for (auto& b : m_Builders) b(ui);
  f_UpdateCurrency();
  f_HideBtnEnergy();
  player_.f_EnergyFace();
  if (m_InterfaceRoot) m_InterfaceRoot->set_active(game_.m_GameActivity != e_Activities::Register);
  return std::make_unique<UIScene>(*this, stage);
}

// A builder registered after the build runs at once on the live tree; it is stored in either case,
// so it runs again at each later build. It must therefore cope with repeated runs and keep no
// widget pointer from an earlier one. The call comes before the move, which may leave p_Builder
// empty.
void UI_Manager::f_OnBuilt(std::function<void(engine::Widget&)> p_Builder) {
  if (m_UIRoot) p_Builder(*m_UIRoot);
  m_Builders.push_back(std::move(p_Builder));
}

// The interface is built panel by panel, in the order the panels stand in the tree.
void UI_Manager::f_BuildWidgets(engine::Widget& ui) {
  m_UIRoot = &ui;
  auto& main = ui.add<engine::Panel>("Main");
  m_InterfaceRoot = &main;
  main.tag = "hide";  // the game interface goes while the arrival clips play
  f_BuildMoneyBar(main);
  f_BuildEnergy(main);
  f_BuildTutorialWidgets(ui, main);
  f_BuildMainButtons(main);
  f_BuildMap(ui);
  f_BuildInventory(ui);
  f_BuildEnergyRunsOut(ui);
  f_BuildLoading(ui);
  f_BuildPopUps(ui);
  f_BuildYouNeed(ui);
  f_BuildRewardGlobal(ui);
  f_BuildBanner(ui);
  f_BuildShellButtons(ui, main);
  f_BuildNotices(ui);
}

void UI_Manager::f_BuildMoneyBar(engine::Widget& main) {
  auto& money = main.add<engine::Panel>("MoneyBar");
  m_MoneyBar = &money;
  m_RecehText = &money.add<engine::Text>("Receh");
  m_RupyText = &money.add<engine::Text>("Rupy");
  m_AnanasText = &money.add<engine::Text>("Ananas");
}

void UI_Manager::f_BuildEnergy(engine::Widget& main) {
  const engine::Strings& strings = world_.engine().strings();
  auto& energy = main.add<engine::Panel>("Energy");
  m_EnergyText = &energy.add<engine::Text>("Figure");
  m_EnergyBar = &energy.add<engine::Image>("Bar");
  m_EnergyFace = &energy.add<engine::Animator>("Face");
  m_UnlimitedText = &energy.add<engine::Text>("Unlimited");
  m_SleepText = &energy.add<engine::Text>("Sleep");
  m_BottleButtons = &energy.add<engine::Panel>("Bottles");
  static constexpr int kMinutes[3] = {10, 30, 60};
  // Index i is the bottle slot used throughout: 0 for 10 minutes, 1 for 30, 2 for 60, the same
  // mapping as in f_BtnUseEnergyBottle. For i = 1 the button is "Bottle30", its label gets p =
  // "30", and a press calls f_BtnUseEnergyBottle(30). The lambda copies m because the local is
  // gone by the time of the press.
  for (int i = 0; i < 3; ++i) {
    int m = kMinutes[i];
    auto& b = strings.add_button(*m_BottleButtons, "Bottle" + std::to_string(m), "Labels", "BottleMinutes",
                                 [this, m] { f_BtnUseEnergyBottle(m); }, {{"p", std::to_string(m)}});
    m_BtnBottle[i] = &b;
    m_BottleCount[i] = &b.add<engine::Text>("Count");
  }
  m_BtnRefill = &strings.add_button(energy, "Refill", "Labels", "Refill", [this] { f_RefillEnergy(); });
}

void UI_Manager::f_BuildMainButtons(engine::Widget& main) {
  const engine::Strings& strings = world_.engine().strings();
  m_LocationIcon = &main.add<engine::Image>("Location");
  m_LocationPictures = {"loc_market", "loc_fishing", "loc_carpentry", "loc_farming",
                        "loc_breeding", "loc_mining", "loc_home", "loc_pier"};
  auto& counter = main.add<engine::Panel>("PlayerCounter");
  counter.tag = "Player";
  counter.local_position = {0, 10};
  m_QuestBonusText = &main.add<engine::Text>("QuestBonus");
  m_VersionText = &main.add<engine::Text>("Version");
  m_QuestDot = &main.add<engine::Panel>("QuestDot");
  m_QuestDot2 = &main.add<engine::Panel>("QuestDot2");
  m_DailyDot = &main.add<engine::Panel>("DailyDot");
  // m_IsNotifDaily lives in the manager, so a dot switched on before this build shows again on the
  // new widget.
  m_DailyDot->set_active(m_IsNotifDaily != 0);
  m_VersionText->text = "V" + world_.settings().app_version;
  strings.add_button(main, "MapButton", "Labels", "Map", [this] { f_OpenTabGame(1); });
  strings.add_button(main, "InventoryButton", "Labels", "Inventory", [this] { f_OpenInventory(); });
}

void UI_Manager::f_BuildMap(engine::Widget& ui) {
  const engine::Strings& strings = world_.engine().strings();
  auto& map = ui.add<engine::Panel>("Map");
  map.set_active(false);
  m_Map = &map;
  // Registers the map as tab 1, the index that both the map button and the map's own close button
  // pass to f_OpenTabGame.
  m_Tabs[1] = &map;
  // The activities 1 to 8 are the range f_Map accepts. The scene name serves as the widget name
  // and, after "Map", as the label key, so a renamed scene also needs a new key in the "Labels"
  // table.
  for (int i = 1; i <= 8; ++i) {
    std::string name(activity_scene_name(static_cast<e_Activities>(i)));
    strings.add_button(map, name, "Labels", "Map" + name, [this, i] { f_Map(i); });
  }
  strings.add_button(map, "Close", "Labels", "CloseMap", [this] { f_OpenTabGame(1); });
}

void UI_Manager::f_BuildInventory(engine::Widget& ui) {
  const engine::Strings& strings = world_.engine().strings();
  auto& inv = ui.add<engine::Panel>("Inventory");
  inv.set_active(false);
  m_Inventory = &inv;
  auto& tabs = inv.add<engine::Panel>("Tabs");
  strings.add_button(tabs, "All", "Labels", "AllItems", [this] { f_AllItemUI(); });
  // The position in this list is passed to f_ShortItemUI and cast there to e_TypeNode, so the
  // order here and in that enum have to change together.
  static constexpr const char* kTabNames[5] = {"Ores", "Logs", "Fish", "Crops", "Produce"};
  for (int k = 0; k < 5; ++k)
    strings.add_button(tabs, kTabNames[k], "Labels", kTabNames[k], [this, k] { f_ShortItemUI(k); });
  strings.add_button(inv, "Close", "Labels", "CloseInventory", [this] { f_OpenInventory(); });
  // The item slot works inside this panel, so it has to be reset before the panel is taken down,
  // as both destructors do.
  m_ItemSlot = std::make_unique<Item_Slot>(world_, inventory_, inv);
}

void UI_Manager::f_BuildEnergyRunsOut(engine::Widget& ui) {
  const engine::Strings& strings = world_.engine().strings();
  auto& out = ui.add<engine::Panel>("EnergyRunsOut");
  out.set_active(false);
  m_EnergyRunsOut = &out;
  strings.bind(out.add<engine::Text>("Text"), "Etc", "EnergyOut");
  // Hides the panel before emitting, so listeners to energy_ad_pressed start with it already
  // closed. The manager only reports the press and does not play the advertisement itself.
  m_BtnAdsEnergy = &strings.add_button(out, "Ads", "Labels", "WatchAd", [this] {
    if (m_EnergyRunsOut) m_EnergyRunsOut->set_active(false);
    energy_ad_pressed.emit();
  });
  strings.add_button(out, "Close", "Labels", "Close", [this] { f_AdsEnerggy(); });
}

void UI_Manager::f_BuildLoading(engine::Widget& ui) {
  auto& loading = ui.add<engine::Panel>("Loading");
  loading.set_active(false);
  m_LoadingScreen = &loading;
  m_LoadingBar = &loading.add<engine::Slider>("Bar");
  m_LoadingText = &loading.add<engine::Text>("Text");
  // The small sign hangs under the root, not under the loading screen, so f_LoadingSign can show
  // it while that screen is inactive.
  m_LoadingSign = &ui.add<engine::Panel>("LoadingSign");
  m_LoadingSign->set_active(false);
}

void UI_Manager::f_BuildPopUps(engine::Widget& ui) {
  const engine::Strings& strings = world_.engine().strings();
  m_PopUpParent = &ui.add<engine::Panel>("PopUps");
  // The pop-up templates sit under an inactive parent, so they do not appear themselves;
  // f_PopUpCollected hands m_PopUpCollect to the game's f_PopUp.
  auto& templates = ui.add<engine::Panel>("Templates");
  templates.set_active(false);
  m_PopUpTemplate = &templates.add<engine::Panel>("PopUp");
  m_PopUpTemplate->add<engine::Text>("Text");
  m_PopUpTemplate->add<engine::Image>("Icon");
  m_PopUpCollect = &templates.add<engine::Panel>("PopUpCollect");
  strings.bind(m_PopUpCollect->add<engine::Text>("Text"), "Etc", "Collect");
  m_PopUpCollect->add<engine::Image>("Icon");
}

void UI_Manager::f_BuildYouNeed(engine::Widget& ui) {
  const engine::Strings& strings = world_.engine().strings();
  auto& need = ui.add<engine::Panel>("YouNeed");
  need.set_active(false);
  m_PopUpNeed = &need;
  m_PopUpNeedText = &need.add<engine::Text>("Text");
  // The order is fixed by the table in f_PopUpYouNeed, which picks a picture by its index here;
  // the button indices below are likewise used by that table and by f_YouNeedGo.
  static constexpr const char* kPictures[4] = {"icon_rupy", "icon_receh", "icon_ananas", "bottle"};
  for (int i = 0; i < 4; ++i) {
    m_NeedPictures[i] = &need.add<engine::Image>("Picture" + std::to_string(i));
    m_NeedPictures[i]->sprite = kPictures[i];
  }
  static constexpr const char* kButtons[3] = {"NeedRupyShop", "NeedMarket", "NeedPremiumShop"};
  for (int i = 0; i < 3; ++i)
    m_NeedButtons[i] = &strings.add_button(need, "Button" + std::to_string(i), "Labels", kButtons[i],
                                           [this, i] { f_YouNeedGo(i); });
  strings.add_button(need, "Close", "Labels", "Close", [this] {
    world_.engine().audio().play("click4");
    if (m_PopUpNeed) m_PopUpNeed->set_active(false);
  });
}

void UI_Manager::f_BuildNotices(engine::Widget& ui) {
  m_Fade = &ui.add<engine::Panel>("Fade");
  m_Fade->set_active(false);
  m_FadeAnimator = &m_Fade->add<engine::Animator>("Animator");

  const engine::Strings& strings = world_.engine().strings();
  m_BannedPanel = &ui.add<engine::Panel>("Banned");
  m_BannedPanel->set_active(false);
  strings.bind(m_BannedPanel->add<engine::Text>("Text"), "Etc", "Banned");
  m_BadConnection = &ui.add<engine::Panel>("BadConnection");
  m_BadConnection->set_active(false);
  strings.bind(m_BadConnection->add<engine::Text>("Text"), "Etc", "BadConnection");
  strings.add_button(*m_BadConnection, "OK", "Labels", "BadConnectionOK", [this] { f_BadCon(); });
  m_OfflineMarker = &ui.add<engine::Panel>("Offline");
  m_OfflineMarker->add<engine::Text>("Text");
  // The connection may have been lost before this build, when f_ShowOffline had no marker to show.
  // The stored flag makes the new marker start out visible, with its text bound.
  m_OfflineMarker->set_active(m_Offline);
  if (m_Offline) world_.engine().strings().bind(*m_OfflineMarker->find_as<engine::Text>("Text"), "Etc", "Offline");
  m_UpdatePanel = &ui.add<engine::Panel>("Update");
  m_UpdatePanel->set_active(false);
  m_UpdateText = &m_UpdatePanel->add<engine::Text>("Text");
}

// The three texts are created together in f_BuildMoneyBar and cleared together, so testing one
// covers them all.
void UI_Manager::f_UpdateCurrency() {
  if (!m_RecehText) return;
  m_RecehText->text = std::to_string(player_.m_RecehCurrency());
  m_AnanasText->text = std::to_string(player_.m_AnanasToken);
  m_RupyText->text = std::to_string(player_.m_RupyCurrency);
}

// Runs on every update, also without a scene; m_EnergyText stands for the whole energy panel,
// whose elements are created together.
void UI_Manager::f_UpdateEnergy() {
  if (!m_EnergyText) return;
  const Player_Data* p = &player_;
  const bool unlimited = p->m_IsunlimitedTime;
  m_EnergyText->set_active(!unlimited);
  m_EnergyText->text = std::to_string(static_cast<int>(p->m_CurrEnergy)) + "/100";
  // The test keeps a maximum of zero from dividing, and the clamp keeps the bar between empty and
  // full even if the energy is outside its range.
  m_EnergyBar->fill = p->m_MaxEnergy > 0 ? std::clamp(p->m_CurrEnergy / p->m_MaxEnergy, 0.0f, 1.0f) : 0;
  m_EnergyBar->sprite = unlimited ? "energy_bar_unlimited" : "energy_bar";
  m_UnlimitedText->set_active(unlimited);
  if (unlimited) {
    int s = static_cast<int>(p->t_UnlimitedTime);
    // Hours, minutes and seconds from whole seconds: 3725 gives 3725 / 3600 = 1, 62 % 60 = 2 and
    // 3725 % 60 = 5, shown as "01:02:05".
    m_UnlimitedText->text = two(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60);
  }
  float rate = p->f_RegenRate();
  m_SleepText->set_active(p->m_IsSleep);
  // Time left until energy 100 at the present rate: from 40 at 0.5 a second it is 60 / 0.5 = 120
  // seconds, shown as "02:00". A rate of zero would divide by zero, so the text is emptied
  // instead; energy above 100 counts as zero seconds left.
  if (p->m_IsSleep && rate > 0) {
    int s = static_cast<int>(std::max(0.0f, (100 - p->m_CurrEnergy) / rate));
    m_SleepText->text = two(s / 60) + ":" + two(s % 60);
  } else {
    m_SleepText->text.clear();
  }
}

// Shows as well as hides: one bottle of any length brings up the whole group, with the zero counts
// of the other lengths included. It has to be called again after the bottle counts change, since
// the update does not do it.
void UI_Manager::f_HideBtnEnergy() {
  if (!m_BottleButtons) return;
  const auto& b = player_.m_EnergyBottle;
  m_BottleButtons->set_active(b[0] > 0 || b[1] > 0 || b[2] > 0);
  for (int i = 0; i < 3; ++i) m_BottleCount[i]->text = std::to_string(b[i]);
}

void UI_Manager::f_Map(int p_index) {
  world_.engine().audio().play("click4");
  // An index outside 1 to 8 loads nothing but still closes the map and ends recharging.
  if (p_index >= 1 && p_index <= 8) {
    game_.f_Load(std::string(activity_scene_name(static_cast<e_Activities>(p_index))), p_index);
    game_.m_UIHide.clear();
  }
  if (m_Map) m_Map->set_active(false);
  player_.m_IsRecharge = false;
}

void UI_Manager::f_OpenTabGame(int p_Index) {
  world_.engine().audio().play("click4");
  game_.f_OpenTabGame(p_Index);
}

void UI_Manager::f_OpenInventory() {
  // During the first login the screen does not toggle and the list is not refilled, yet f_ESC is
  // still called and the tab index still returns to 5. Otherwise the same call opens and closes,
  // which is why the Close button uses it too.
  if (!player_.m_FirstLogin) {
    if (m_Inventory) m_Inventory->set_active(!m_Inventory->active());
    inventory_.f_CheckItem();
    f_AllItemUI();
    if (m_ItemSlot) m_ItemSlot->f_ClearDescription();
    world_.engine().audio().play("click4");
  }
  game_.f_ESC(m_Inventory);
  m_IndexTabBtn = 5;
}

void UI_Manager::f_AllItemUI() {
  // 5 stands for the unfiltered list; the type tabs use 0 to 4.
  m_IndexTabBtn = 5;
  if (m_ItemSlot) m_ItemSlot->f_ShowList(inventory_.f_Stacks());
}

void UI_Manager::f_ShortItemUI(int p_Type) {
  m_IndexTabBtn = p_Type;
  // The chosen tab is remembered even when there is nothing to list. f_ShortItems has to run
  // before m_ItemsShort is read, as that is the list shown.
  if (!m_ItemSlot || inventory_.f_Stacks().empty()) return;
  inventory_.f_ShortItems(static_cast<e_TypeNode>(p_Type));
  m_ItemSlot->f_ShowList(inventory_.m_ItemsShort);
}

void UI_Manager::f_RefillEnergy() {
  world_.engine().audio().play("click4");
  // Needs a 10-minute bottle, slot 0, and energy below 100; otherwise the press does nothing
  // beyond the click sound.
  if (player_.m_EnergyBottle[0] < 1 || player_.m_CurrEnergy >= 100) return;
  player_.m_CurrEnergy += m_RefillAmount;
  game_.f_SubUnlimitedTime(10);
  player_.f_EnergyFace();
  // The refill may overshoot: 80 plus the default 30 is 110, which is cut back to 100.
  if (player_.m_CurrEnergy > 100) player_.m_CurrEnergy = 100;
}

void UI_Manager::f_BtnUseEnergyBottle(int p_Minutes) {
  // Turns minutes into a bottle slot; a length other than 10, 30 or 60 gives -1 and is ignored.
  int slot = p_Minutes == 10 ? 0 : p_Minutes == 30 ? 1 : p_Minutes == 60 ? 2 : -1;
  if (slot < 0) return;
  if (m_Offline) {  // a bottle is spent only on the server's word
    f_PopUpYouNeed(4, "OfflineSpend", "", "");
    return;
  }
  if (player_.m_EnergyBottle[slot] > 0) {
    game_.f_AddUnlimitedTime(p_Minutes);
    return;
  }
  // The missing item's name, coloured red by markup, becomes p1 of the "Y2" sentence; kind 4
  // selects the bottle picture with the Rupy shop and premium shop buttons.
  const std::string bottle = world_.engine().strings().get("Etc", "EnergyBottleWord");
  f_PopUpYouNeed(4, "Y2", "<color=red>" + bottle + "</color>", "");
}

void UI_Manager::f_PopUpYouNeed(int p_Kind, const std::string& p_Key, const std::string& p_Value,
                                const std::string& p_Value2) {
  if (!m_PopUpNeed) return;
  // Which picture and which buttons each kind shows.
  struct Shown {
    int picture;
    std::array<bool, 3> buttons;
  };
  static constexpr std::array<Shown, 5> kShown{{{-1, {}},
                                                {0, {true, false, false}},
                                                {1, {true, true, false}},
                                                {2, {false, false, true}},
                                                {3, {true, false, true}}}};
  // Kinds 1 to 4 pick their own row; another kind falls back to row 0, whose picture -1 matches no
  // index and whose buttons are all off, leaving text and Close. Kind 3, for example, shows
  // picture 2 and only button 2, the premium shop.
  const Shown& shown = p_Kind >= 1 && p_Kind <= 4 ? kShown[p_Kind] : kShown[0];
  m_PopUpNeed->set_active(true);
  for (int i = 0; i < 4; ++i) m_NeedPictures[i]->set_active(i == shown.picture);
  for (int i = 0; i < 3; ++i) m_NeedButtons[i]->set_active(shown.buttons[i]);
  const engine::Strings& strings = world_.engine().strings();
  // Y1 and Y2 name what is missing; any other key of the "Etc" table is a whole sentence.
  strings.bind(*m_PopUpNeedText, "Etc", p_Key);
  // The text widget is reused, so arguments of the previous pop-up are dropped first. The refresh
  // comes last because the arguments are set after the binding.
  m_PopUpNeedText->args.clear();
  if (p_Key == "Y1" || p_Key == "Y2") m_PopUpNeedText->args = {{"p1", p_Value}};
  if (p_Key == "Y1") m_PopUpNeedText->args["p2"] = p_Value2;
  strings.refresh(*m_PopUpNeedText);
  game_.f_ESC(m_PopUpNeed);
}

// Each way out of the shortage closes the pop-up first: 0 the Rupy shop, 1 the market (to
// sell for Receh), 2 the premium shop.
void UI_Manager::f_YouNeedGo(int p_Button) {
  // Plays no click of its own, since f_OpenTabGame and f_Map each play one.
  if (m_PopUpNeed) m_PopUpNeed->set_active(false);
  if (p_Button == 0) f_OpenTabGame(7);
  if (p_Button == 1) f_Map(static_cast<int>(e_Activities::Market));
  if (p_Button == 2) f_OpenTabGame(4);
}

void UI_Manager::f_AdsEnerggy() { game_.f_AdsEnergyRunsOut(); }

void UI_Manager::f_Mute() {
  world_.engine().audio().play("click4");
  // The flag is flipped before the signal, so listeners that read it find the new state.
  player_.m_IsMute = !player_.m_IsMute;
  mute_toggled.emit();
}

void UI_Manager::f_SetLanguage(int p_Index) {
  world_.engine().audio().play("click4");
  game_.f_SetLanguage(p_Index);
  // Takes the stored value rather than p_Index, so the player data agrees with the preferences; 0
  // is used when nothing is stored. The pointer is placed after that.
  player_.m_Language = world_.engine().prefs().get_int("lang", 0);
  f_PointerLanguage();
}

void UI_Manager::f_Loading() { m_Routines.start(f_LoadingSign()); }

void UI_Manager::f_PopUpCollected(const std::string& p_Name) {
  if (m_PopUpCollect) game_.f_PopUp(p_Name, "", m_PopUpCollect, engine::Color{}, 2.3f, true, true, false);
}

void UI_Manager::f_ShowBadConnection() {
  if (!m_BadConnection) return;
  m_BadConnection->set_active(true);
  auto* text = m_BadConnection->find_as<engine::Text>("Text");
  if (!text) text = &m_BadConnection->add<engine::Text>("Text");
  world_.engine().strings().bind(*text, "Etc", "BadConnection");
  world_.engine().strings().refresh(*text);
}

void UI_Manager::f_ShowOffline(bool p_Offline) {
  // Stored before the marker is tested, so a change that arrives without a scene is still picked
  // up by f_BuildNotices at the next build.
  m_Offline = p_Offline;
  // Play goes on offline: the marker takes the place of the notice that asks for a restart.
  if (p_Offline && m_BadConnection) m_BadConnection->set_active(false);
  if (!m_OfflineMarker) return;
  m_OfflineMarker->set_active(true);
  auto* text = m_OfflineMarker->find_as<engine::Text>("Text");
  world_.engine().strings().bind(*text, "Etc", p_Offline ? "Offline" : "BackOnline");
  world_.engine().strings().refresh(*text);
  // Going offline leaves the marker up until the server answers; coming back changes its text to
  // "BackOnline" and starts the routine that hides it after kBackOnlineTime, 3 seconds.
  if (!p_Offline) m_Routines.start(f_HideBackOnline());
}

engine::Routine UI_Manager::f_HideBackOnline() {
  co_await engine::wait_realtime(kBackOnlineTime);
  // Both facts can change during the wait: the scene may have been unloaded, or the connection
  // lost again, in which case the marker now says offline and has to stay.
  if (m_OfflineMarker && !m_Offline) m_OfflineMarker->set_active(false);
}

engine::Routine UI_Manager::f_LoadingSign() {
  if (!m_LoadingSign) co_return;
  m_LoadingSign->set_active(true);
  co_await engine::wait(1.0f);
  // Tested again because the scene may have been unloaded during the one-second wait, which nulls
  // the pointer.
  if (m_LoadingSign) m_LoadingSign->set_active(false);
}

}  // namespace game
