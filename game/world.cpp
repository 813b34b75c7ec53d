/*
 * Builds one game session and ends it. The constructor creates the managers group by group,
 * passing them references to those they work with, and the connect functions join their signals,
 * so that a manager can report an event without knowing who listens. Managers that need each other
 * are completed by a later f_Attach call. The order of the build steps matters, because later
 * steps dereference managers made by earlier ones. At the end shutdown leaves the area, saves and
 * waits a limited time for uploads; the destructor unloads the scenes before the managers go.
 * state_json gathers the session's state from registered writers.
 */
#include "game/world.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "game/activities/farming/area_services.h"
#include "game/activities/farming/farm_console.h"
#include "game/activities/activity_systems.h"
#include "game/activities/pier.h"
#include "game/core/core_console.h"
#include "game/core/currency.h"
#include "game/core/daily_panel.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/economy/home_systems.h"
#include "game/economy/iap_shop.h"
#include "game/economy/market_systems.h"
#include "game/economy/rupy_shop.h"
#include "game/economy/shop_console.h"
#include "game/economy/upgrade_console.h"
#include "game/economy/upgrade_home.h"
#include "game/economy/upgrade_tool.h"
#include "game/items/catalogue.h"
#include "game/items/cookalog.h"
#include "game/items/cookalog_console.h"
#include "game/items/inventory.h"
#include "game/items/inventory_console.h"
#include "game/items/master_data.h"
#include "game/items/side_inventory.h"
#include "game/monetisation/ad_script.h"
#include "game/monetisation/mediation_manager.h"
#include "game/monetisation/mobile_notif.h"
#include "game/monetisation/offerwall_manager.h"
#include "game/monetisation/review_manager.h"
#include "engine/services/device_services.h"
#include "game/monetisation/monetisation_console.h"
#include "game/persistence/save_manager.h"
#include "game/progression/campaign_ui_manager.h"
#include "game/progression/event_console.h"
#include "game/progression/global_event_ui.h"
#include "game/progression/global_events_manager.h"
#include "game/progression/planner_console.h"
#include "game/progression/planner_manager.h"
#include "game/progression/quest_catalogue.h"
#include "game/progression/quest_manager.h"
#include "game/progression/quest_tracker.h"
#include "game/progression/story_manager.h"
#include "game/progression/tutorial_console.h"
#include "game/progression/tutorial_manager.h"
#include "game/server/api_manager.h"
#include "game/server/login_script.h"
#include "game/ui/account.h"
#include "game/ui/account_console.h"
#include "game/ui/game_setting.h"
#include "game/ui/register.h"
#include "game/ui/settings_console.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_manager.h"

namespace game {

// Every manager of the session. Members are built in declaration order and destroyed
// in reverse, so a manager may rely on those declared above it.
struct World::Managers {
  // The build functions fill the pointers in the order they are declared here. Keep the two in
  // step: a manager declared above one whose reference it holds would outlive it.
  std::unique_ptr<SoundManager> sound_manager;
  std::unique_ptr<Game_Manager> game_manager;
  std::unique_ptr<Inventory> inventory;
  std::unique_ptr<Player_Data> player_data;
  std::unique_ptr<Side_Inventory> side_inventory;
  std::unique_ptr<SaveManager> save_manager;
  std::unique_ptr<API_Manager> api_manager;
  std::unique_ptr<Currency_Manager> currency_manager;
  std::unique_ptr<Quest_Manager> quest_manager;
  std::unique_ptr<UI_Manager> ui_manager;
  std::unique_ptr<AdScript> ads;  // before the screens that offer advertisements
  std::unique_ptr<Game_Setting> game_setting;
  std::unique_ptr<Account> account;
  std::unique_ptr<QuestTracker> quest_tracker;
  std::unique_ptr<PlannerManager> planner_manager;
  std::unique_ptr<SpecialEventManager> special_event;
  std::unique_ptr<Register> register_screen;
  std::unique_ptr<LoginScript> login_script;
  std::unique_ptr<Activity_Systems> activities;
  std::unique_ptr<UpgradeHome> upgrade_home;
  std::unique_ptr<UpgradeToolManager> upgrade_tools;
  std::unique_ptr<Tutorial_Manager> tutorial;
  std::unique_ptr<Market_Systems> market;
  std::unique_ptr<Home_Systems> home;
  std::unique_ptr<Pier_Systems> pier;
  std::unique_ptr<Cookalog> cookalog;
  std::unique_ptr<DailyPanel> daily_panel;
  std::unique_ptr<IAPShop> shop;
  std::unique_ptr<RupyShopPanel> rupy_shop;
  // Ends after the events manager below, which is given a reference to it.
  std::unique_ptr<GlobalEventUI_Manager> event_texts;
  std::unique_ptr<GlobalEventsManager> events;
  std::unique_ptr<CampaignUI_Manager> campaigns;
  std::unique_ptr<MobileNotif> notifications;
  std::unique_ptr<OfferwallManager> offerwall;
  // Review, haptics and mediation below are given this object, so it has to end after them.
  std::unique_ptr<engine::services::DeviceServices> device;
  std::unique_ptr<Review_Manager> review;
  std::unique_ptr<HapticManager> haptics;
  std::unique_ptr<MediationManager> mediation;
  // What the interface hears from the managers below it; ends first.
  std::vector<engine::Connection> connections;
};

namespace {

constexpr int kShopAdSlot = 3;  // the premium shop's advertisement offers

// The interface follows what the server connection and the saves report.
void connect_interface(API_Manager& api, SaveManager& saves, Register& reg, UI_Manager& ui, Inventory& inventory,
                       std::vector<engine::Connection>& c) {
  c.push_back(inventory.cookalog_entry_collected.connect([&ui](const std::string& name) { ui.f_PopUpCollected(name); }));
  c.push_back(saves.whole_save_read.connect([&reg] { reg.m_IndexJump = 1; }));  // home, as a returning player
  // The register screen takes the account name before the loading screen runs its checks; on a
  // banned account those return early, yet the name has been handed over.
  c.push_back(api.start_up_received.connect([&api, &reg, &ui] {
    reg.f_StartUpReceived(api.m_UserData.data.username);
    ui.f_NewMainMenuScreen();
  }));
  c.push_back(api.username_accepted.connect([&reg] { reg.f_SetName(); }));
  c.push_back(api.username_refused.connect([&reg](int code) { reg.f_ShowNameNotice(code); }));
  c.push_back(ui.login_choices_asked.connect([&reg] { reg.f_ShowTabLogin(); }));
  c.push_back(api.request_failed.connect([&ui] { ui.f_ShowBadConnection(); }));
  c.push_back(api.connection_lost.connect([&ui] { ui.f_ShowOffline(true); }));
  c.push_back(api.connection_restored.connect([&ui] { ui.f_ShowOffline(false); }));
  c.push_back(api.spending_refused_offline.connect([&ui] { ui.f_PopUpYouNeed(0, "OfflineSpend", "", ""); }));
  c.push_back(api.purchase_refused.connect([&ui] { ui.f_PopUpYouNeed(0, "TransactionFailed", "", ""); }));
  c.push_back(api.ananas_refused.connect([&ui] { ui.f_PopUpYouNeed(3, "Y1", "<color=red>ANANAS</color>", ""); }));
  // f_Loading is the fallback for when the register screen reports that it did not show the
  // loading itself.
  c.push_back(api.cloud_save_confirmed.connect([&reg, &ui] {
    if (!reg.f_ShowLoadingFor(1.0f)) ui.f_Loading();
  }));
}

// The start-up's answers, once the interface has shown them, set the currencies up (the
// game manager's f_InitData follows at once).
void connect_start_up(API_Manager& api, Currency_Manager& currency, std::vector<engine::Connection>& c) {
  // A second listener on the signal connect_interface already uses; build_progression connects it
  // afterwards so that the interface's answer comes first.
  c.push_back(api.start_up_received.connect([&currency] { currency.f_InitCurrencies(); }));
}

// The screens' advertisement buttons follow the slots and start their advertisements.
void connect_ads(AdScript& ads, Game_Manager& gm, Currency_Manager& currency, UI_Manager& ui,
                 std::vector<engine::Connection>& c) {
  // Looked up when energy runs out, so the button shows the slot's state at that moment; the
  // button may not exist yet, hence the test.
  auto energy_button = [&ads, &ui] {
    if (ui.m_BtnAdsEnergy) ui.m_BtnAdsEnergy->set_active(ads.f_Loaded(AdScript::f_SlotOf(8)));
  };
  c.push_back(gm.energy_ran_out.connect(energy_button));
  c.push_back(ui.energy_ad_pressed.connect([&ads] { ads.f_BtnEnergyOut(); }));
  c.push_back(currency.daily_ad_requested.connect([&ads] { ads.f_AddAds(6); }));
  // The currencies get a plain flag, so they need not know the advertisement manager, which is
  // built after them.
  c.push_back(ads.slots_changed.connect([&ads, &currency] { currency.m_DailyAdLoaded = ads.f_Loaded(AdScript::f_SlotOf(6)); }));
  // The flag is set first because f_CheckDotAds reads it.
  c.push_back(ads.slots_changed.connect([&ads, &ui] {
    ui.m_ShopAdLoaded = ads.f_Loaded(kShopAdSlot);
    ui.f_CheckDotAds();
  }));
  c.push_back(ui.double_progress_asked.connect(
      [&ads] { ads.f_AddAds(static_cast<int>(Enumerator::e_TypeRewardAds::Progression)); }));
}

// The interface's event corner opens the global-event window and the campaign panel.
void connect_event_corner(UI_Manager& ui, GlobalEventsManager& events, CampaignUI_Manager& campaigns, Game_Manager& gm,
                          std::vector<engine::Connection>& c) {
  c.push_back(ui.global_event_asked.connect([&events] { events.f_GlobalEvent(); }));
  // f_ESC gets the panel just when f_Toggle reports true; a press for which it returns false goes
  // no further.
  c.push_back(ui.campaign_asked.connect([&campaigns, &gm] {
    if (campaigns.f_Toggle()) gm.f_ESC(campaigns.m_Panel);
  }));
}

// The home start opens the interface's event reward preview, offer banner and advertisement dot.
void connect_home_start(Home_Systems& home, UI_Manager& ui, IAPShop& shop, std::vector<engine::Connection>& c) {
  // m_IndexBuy is read each time the signal comes, so the banner opens on the page that fits the
  // shop's state then: 0 gives page 0, 1 the second pack, 2 or more the social page onwards.
  c.push_back(home.home_started.connect([&ui, &shop] { ui.f_HomeStarted(shop.m_IndexBuy); }));
}

// The shop's two advertisement offers show the slot of their reward kinds; their badges follow
// the slot and the rewards.
void connect_shop_ads(AdScript& ads, IAPShop& shop, std::vector<engine::Connection>& c) {
  // One slot, that of the first kind, stands for the shop's offers in the request and in the
  // loaded flag below.
  const int shop_slot = AdScript::f_SlotOf(IAPShop::kAdKinds[0]);
  c.push_back(shop.ad_offer_pressed.connect([&ads](int kind) { ads.f_AddAds(kind); }));
  // Just an idle slot is asked to load, so repeated wishes do not start a second request while one
  // is under way.
  c.push_back(shop.ad_wanted.connect([&ads, shop_slot] {
    if (ads.f_SlotState(shop_slot) == "idle") ads.f_RequestRewardedAds(shop_slot);
  }));
  // The flag is set before f_Recehadstext, so that the badges can be drawn from the new state.
  c.push_back(ads.slots_changed.connect([&ads, &shop, shop_slot] {
    shop.m_AdLoaded = ads.f_Loaded(shop_slot);
    shop.f_Recehadstext();
  }));
  c.push_back(ads.reward_granted.connect([&shop](int) { shop.f_Recehadstext(); }));
}

// Notifications follow the home start, leaving the game and coming back.
void connect_notifications(MobileNotif& n, Game_Manager& gm, Home_Systems& home, std::vector<engine::Connection>& c) {
  c.push_back(home.home_started.connect([&n] { n.f_HomeStarted(); }));
  c.push_back(gm.left_below_full_energy.connect([&n] { n.f_NotifStaminaFull(); }));
  c.push_back(gm.resumed.connect([&n] { n.f_Resumed(); }));
}

// The offerwall connects after login, takes the id when it arrives, and follows the return.
void connect_offerwall(OfferwallManager& o, API_Manager& api, Game_Manager& gm, Home_Systems& home,
                       std::vector<engine::Connection>& c) {
  c.push_back(home.home_started.connect([&o] { o.f_OfferwallActive(); }));
  c.push_back(api.start_up_requested.connect([&o] { o.f_Connect(); }));
  c.push_back(api.user_id_received.connect([&o] { o.f_UserIdReceived(); }));
  c.push_back(gm.resumed.connect([&o] { o.f_Resumed(); }));
}

// The mediation starts once the server's id for outside services is known; the secret
// mission's confirmation is the one attribution event.
void connect_device(engine::services::DeviceServices& d, MediationManager& mediation, API_Manager& api,
                    std::vector<engine::Connection>& c) {
  c.push_back(api.user_id_received.connect([&mediation] { mediation.f_Initialize(); }));
  c.push_back(api.secret_mission_confirmed.connect([&d] { d.attribution_event("Level Complete"); }));
}

// Builds and upgrades paid in a run that ended before their answer are finished when the home
// starts.
void connect_kept_payments(Home_Systems& home, UpgradeHome& house, UpgradeToolManager& tools,
                           std::vector<engine::Connection>& c) {
  // Each home start repeats these calls, so f_ResumePaid must cope with having nothing to finish.
  c.push_back(home.home_started.connect([&house, &tools] {
    house.f_ResumePaid();
    tools.f_ResumePaid();
  }));
}

// The house builds and tool upgrades count for the quests.
void connect_quest_reports(Quest_Manager& quests, UpgradeHome& house, UpgradeToolManager& tools,
                           std::vector<engine::Connection>& c) {
  c.push_back(house.house_level_raised.connect([&quests](int level) { quests.f_ReportHouseLevel(level); }));
  c.push_back(tools.tool_level_raised.connect([&quests](int entry) { quests.f_ToolUpgraded(entry); }));
}

// The server logs the houses bought and records the secret mission.
void connect_house_reports(UpgradeHome& house, API_Manager& api, std::vector<engine::Connection>& c) {
  c.push_back(house.house_bought.connect([&api](const std::string& name) { api.f_LogBuyHouse(name); }));
  c.push_back(house.secret_mission_reached.connect([&api] { api.f_PostClaimSecretmission(); }));
}

// The tutorial goes on when the home starts and tells when an upgrade it asked for is paid.
void connect_tutorial(Tutorial_Manager& t, Home_Systems& home, UpgradeHome& house, UpgradeToolManager& tools,
                      Activity_Systems& activities, std::vector<engine::Connection>& c) {
  c.push_back(home.home_started.connect([&t] { t.f_HomeStarted(); }));
  // The signal's number is not needed: whatever was built, the tutorial is told the same page.
  c.push_back(house.house_built.connect([&t](int) { t.f_UpgradeDone(Tutorial_Manager::kHouseDonePage); }));
  c.push_back(tools.tool_upgraded.connect([&t](int, int) { t.f_UpgradeDone(Tutorial_Manager::kToolDonePage); }));
  // tap_hint is optional; a step without one changes no hint here.
  c.push_back(t.step_started.connect([&activities](const TutorialStep& s) {
    if (s.tap_hint) activities.f_ShowTapHint(*s.tap_hint);
  }));
}

}  // namespace

World::World(engine::Engine& engine, Settings settings) : engine_(engine), settings_(std::move(settings)) {
  // ContentError is the one exception type handled: its text is kept in error_ and the half-built
  // managers are dropped, so the object exists without managers. Other exceptions leave the
  // constructor.
  try {
    build();
  } catch (const engine::ContentError& e) {
    error_ = e.what();
    engine::log::error(error_);
    managers_.reset();
  }
}

World::~World() {
  // The loaded scenes' contents hold references to the managers: they go first, the areas
  // before the interface they register panels with, as when the player leaves an area.
  if (managers_) engine_.scenes().unload_all_now(Game_Manager::kUIScene);
  // Done in the body so that the managers end while the World they refer to still has its other
  // members.
  managers_.reset();
}

void World::build() {
  // Stored before the steps run, as they read *managers_. A ContentError midway leaves the later
  // pointers null until the constructor drops the whole group.
  managers_ = std::make_unique<Managers>();
  // The steps build on one another and cannot be swapped freely: the interface needs the save
  // manager from build_state, the market needs the tutorial from build_areas, and build_services
  // needs the home from build_town.
  build_state();
  build_interface();
  build_progression();
  build_areas();
  build_town();
  build_shops();
  build_services();
  register_consoles();
}

// The sound, the session, the player's state, the saves, the server connection, the currencies and the quests.
void World::build_state() {
  auto& m = *managers_;
  m.sound_manager = std::make_unique<SoundManager>(engine_);
  // Loaded once and then taken apart: the items move to the inventory, the side items and plants
  // to the player data. Nothing should read those parts after the moves.
  Catalogue catalogue = Catalogue::load(engine_.content());
  m.game_manager = std::make_unique<Game_Manager>(*this, *m.sound_manager);
  m.inventory = std::make_unique<Inventory>(*this, std::move(catalogue.m_Items));
  // Until the server's master data is bound, items are priced from the authored record.
  fill_price_table_from_content(engine_.content(), m.inventory->f_LocalPrices());
  m.player_data = std::make_unique<Player_Data>(*this, *m.game_manager, std::move(catalogue.m_SideItem),
                                                std::move(catalogue.m_DataPlants), catalogue.m_Bug1);
  m.side_inventory = std::make_unique<Side_Inventory>(*this);
  m.save_manager =
      std::make_unique<SaveManager>(*this, *m.game_manager, *m.inventory, *m.player_data, *m.side_inventory);
  // The lambda keeps a bare pointer to the save manager; that holds because the connections are
  // declared last in Managers and so end first.
  m.connections.push_back(m.side_inventory->side_items_changed.connect([s = m.save_manager.get()] { s->f_SaveMarket(); }));
  m.api_manager =
      std::make_unique<API_Manager>(*this, *m.game_manager, *m.inventory, *m.player_data, *m.save_manager);
  m.currency_manager =
      std::make_unique<Currency_Manager>(*this, *m.game_manager, *m.player_data, *m.side_inventory, *m.save_manager,
                                         *m.api_manager, CurrencyRewards::load(engine_.content()));
  m.quest_manager = std::make_unique<Quest_Manager>(QuestCatalogue::load(engine_.content()), *m.game_manager,
                                                    *m.player_data, *m.inventory, *m.save_manager,
                                                    *m.currency_manager);
  // The save manager is built before these three, which take it by reference, so it gets them
  // here. Nothing that needs them may run on it earlier.
  m.save_manager->f_Attach({*m.api_manager, *m.currency_manager, *m.quest_manager});
}

// The interface and what hangs on it: the advertisements, the settings, the account page.
void World::build_interface() {
  auto& m = *managers_;
  m.ui_manager = std::make_unique<UI_Manager>(
      *this, UI_Manager::Collaborators{*m.game_manager, *m.player_data, *m.inventory, *m.save_manager, *m.api_manager,
                                       *m.currency_manager, *m.quest_manager});
  // The same circle as with the save manager: the game manager and the currencies exist before the
  // interface that is built on them, and learn of it now.
  m.game_manager->f_Attach({*m.player_data, *m.inventory, *m.ui_manager});
  m.currency_manager->f_Attach({*m.ui_manager});
  // Lengths other than 10 and 30 fall through to the 60 minute bottle: 60 does, and so would 45.
  m.connections.push_back(m.game_manager->bottle_opened.connect([&c = *m.currency_manager](int minutes) {
    if (minutes == 10) c.f_SubsBtl10(1, nullptr);
    else if (minutes == 30) c.f_SubsBtl30(1, nullptr);
    else c.f_SubsBtl60(1, nullptr);
  }));
  // Needs the interface, and must precede the town and the shops: the market and the home take the
  // advertisements, and the shop reads its reward amount from them.
  m.ads = std::make_unique<AdScript>(AdScript::Collaborators{engine_, *m.game_manager, *m.player_data, *m.inventory,
                                                             *m.currency_manager, *m.save_manager, *m.ui_manager},
                                     settings_.ads, settings_.ad_units, load_ad_windows(engine_.content()),
                                     AdRewards::load(engine_.content()));
  connect_ads(*m.ads, *m.game_manager, *m.currency_manager, *m.ui_manager, m.connections);
  m.game_setting = std::make_unique<Game_Setting>(engine_, settings_, *m.game_manager, *m.player_data,
                                                  *m.save_manager, *m.ui_manager);
  m.account = std::make_unique<Account>(engine_, *m.game_manager, *m.player_data, *m.api_manager, *m.ui_manager);
}

// The quest tracker, the planner, the story, the register screen and the login; the interface's listeners.
void World::build_progression() {
  auto& m = *managers_;
  m.quest_tracker = std::make_unique<QuestTracker>(engine_, *m.quest_manager, *m.save_manager, *m.ui_manager,
                                                  settings_.developer_keys);
  m.connections.push_back(m.game_manager->language_changed.connect([&t = *m.quest_tracker] { t.f_LanguageChanged(); }));
  m.planner_manager = std::make_unique<PlannerManager>(engine_, *m.game_manager, *m.player_data, *m.quest_manager,
                                                        *m.quest_tracker, *m.save_manager, *m.ui_manager);
  m.special_event = std::make_unique<SpecialEventManager>(
      SpecialEventManager::Collaborators{engine_, *m.game_manager, *m.player_data, *m.quest_manager, *m.save_manager,
                                         *m.ui_manager},
      SpecialEvent_Definition::load(engine_.content()));
  register_special_event_console(*this, *m.special_event, *m.quest_manager);
  m.register_screen = std::make_unique<Register>(*this, *m.game_manager, *m.player_data, *m.quest_manager,
                                                 *m.ui_manager, *m.api_manager);
  // Connected once the register screen exists and before the login is created below, so the
  // answers to a login find their listeners in place.
  connect_interface(*m.api_manager, *m.save_manager, *m.register_screen, *m.ui_manager, *m.inventory, m.connections);
  // After the interface's notice of a new book entry, the quests count it.
  m.connections.push_back(m.inventory->cookalog_entry_collected.connect(
      [&q = *m.quest_manager](const std::string&) { q.f_CheckQuestIsDone(e_Goaltype::Cookalog, 1, "", 1); }));
  connect_start_up(*m.api_manager, *m.currency_manager, m.connections);
  // Asked at the time of writing, so the state shows the connection as it is then.
  add_state([&api = *m.api_manager](nlohmann::ordered_json& s) { s["offline"] = api.f_Offline(); });
  m.login_script = std::make_unique<LoginScript>(*this, *m.api_manager, *m.register_screen, *m.ui_manager);
}

// The activity areas, the upgrades and the tutorial.
void World::build_areas() {
  auto& m = *managers_;
  m.activities = std::make_unique<Activity_Systems>(
      *this, Activity_Systems::Collaborators{*m.game_manager, *m.player_data, *m.inventory, *m.ui_manager,
                                             *m.sound_manager, *m.side_inventory});
  // Reads the inventory's items, so it has to follow build_state. m_Home and m_NameHouse then move
  // to the house upgrades, m_Tools and m_Node to the tool upgrades.
  UpgradeCatalogue upgrades = UpgradeCatalogue::load(engine_.content(), m.inventory->m_Items);
  m.upgrade_home = std::make_unique<UpgradeHome>(engine_, *m.game_manager, *m.player_data, *m.inventory, *m.currency_manager,
                                                 *m.save_manager, *m.api_manager, *m.ui_manager,
                                                 std::move(upgrades.m_Home), std::move(upgrades.m_NameHouse));
  connect_house_reports(*m.upgrade_home, *m.api_manager, m.connections);
  m.upgrade_tools = std::make_unique<UpgradeToolManager>(engine_, *m.player_data, *m.inventory, *m.currency_manager,
                                                         *m.save_manager, *m.api_manager,
                                                         *m.ui_manager, std::move(upgrades.m_Tools),
                                                         std::move(upgrades.m_Node));
  connect_quest_reports(*m.quest_manager, *m.upgrade_home, *m.upgrade_tools, m.connections);
  m.tutorial = std::make_unique<Tutorial_Manager>(
      Tutorial_Manager::Collaborators{engine_, *m.game_manager, *m.player_data, *m.save_manager, *m.api_manager,
                                      *m.currency_manager, *m.quest_manager, *m.ui_manager},
      TutorialContent::load(engine_.content()));
  register_tutorial_console(*this, *m.tutorial, *m.game_manager);
}

// The market, the home, the pier and the book.
void World::build_town() {
  auto& m = *managers_;
  m.market = std::make_unique<Market_Systems>(MarketCollaborators{
      *this, *m.game_manager, *m.player_data, *m.inventory, *m.side_inventory, *m.save_manager, *m.currency_manager,
      *m.ui_manager, *m.sound_manager, *m.upgrade_home, *m.upgrade_tools, *m.ads, *m.tutorial});
  register_upgrade_console(*this, *m.upgrade_home, *m.upgrade_tools, *m.player_data, *m.market);
  m.home = std::make_unique<Home_Systems>(
      *this, ManageHome::Collaborators{*m.game_manager, *m.player_data, *m.inventory, *m.currency_manager,
                                       *m.ui_manager, *m.sound_manager, *m.upgrade_home, *m.ads,
                                       *m.tutorial});
  m.pier = std::make_unique<Pier_Systems>(*this, Pier::Collaborators{*m.game_manager, *m.player_data, *m.ui_manager,
                                                                     *m.sound_manager});
  // The event manager dates from build_progression, but the pier whose signal it follows exists
  // just from here on.
  m.connections.push_back(m.pier->pier_started.connect([&e = *m.special_event] { e.f_PierStarted(); }));
  // These two wait until now although the tutorial and the upgrades come from build_areas, because
  // both listen to the home created above. The tutorial is connected first.
  connect_tutorial(*m.tutorial, *m.home, *m.upgrade_home, *m.upgrade_tools, *m.activities, m.connections);
  connect_kept_payments(*m.home, *m.upgrade_home, *m.upgrade_tools, m.connections);
  m.cookalog = std::make_unique<Cookalog>(engine_, *m.game_manager, *m.inventory, *m.ui_manager);
  m.daily_panel = std::make_unique<DailyPanel>(engine_, *m.currency_manager, *m.ui_manager);
  register_cookalog_console(*this, *m.cookalog, *m.game_manager);
}

// The shop and its Rupy corner, the community event and the campaigns.
void World::build_shops() {
  auto& m = *managers_;
  // The last argument is taken from the advertisement rewards, so the offer in the shop and the
  // advertisement manager use one loaded table.
  m.shop = std::make_unique<IAPShop>(IAPShop::Collaborators{engine_, *m.game_manager, *m.player_data, *m.save_manager,
                                                            *m.api_manager, *m.currency_manager, *m.ui_manager,
                                                            *m.inventory},
                                     StoreCatalogue::load(engine_.content()), settings_.store,
                                     m.ads->f_Rewards().shop_receh);
  connect_shop_ads(*m.ads, *m.shop, m.connections);
  // After the currencies have read the account's claims (connected above).
  m.connections.push_back(m.api_manager->start_up_received.connect([s = m.shop.get()] { s->f_StartUp(); }));
  register_shop_console(*this, *m.shop, *m.game_manager, *m.player_data);
  // Takes the shop as a collaborator, and its content is read with the inventory at hand, so both
  // must exist.
  m.rupy_shop = std::make_unique<RupyShopPanel>(
      RupyShopPanel::Collaborators{engine_, *m.game_manager, *m.player_data, *m.inventory, *m.currency_manager,
                                   *m.save_manager, *m.api_manager, *m.ui_manager, *m.shop},
      load_rupy_shop(engine_.content(), *m.inventory));
  register_rupy_shop_console(*this, *m.rupy_shop, *m.shop, *m.game_manager, *m.player_data);
  m.event_texts = std::make_unique<GlobalEventUI_Manager>(engine_, *m.api_manager);
  m.events = std::make_unique<GlobalEventsManager>(engine_, *m.game_manager, *m.api_manager, *m.ui_manager,
                                                   *m.event_texts);
  register_event_console(*this, *m.events, *m.event_texts, *m.api_manager);
  m.campaigns = std::make_unique<CampaignUI_Manager>(engine_, *m.api_manager, *m.currency_manager, *m.save_manager,
                                                     *m.ui_manager, *m.player_data);
  register_campaign_console(*this, *m.campaigns, *m.api_manager);
  connect_event_corner(*m.ui_manager, *m.events, *m.campaigns, *m.game_manager, m.connections);
  // Belongs here rather than in build_town, where the home is made, because the listener also
  // holds the shop.
  connect_home_start(*m.home, *m.ui_manager, *m.shop, m.connections);
}

// The notifications, the offerwall, the review prompt, the haptics and the mediation.
void World::build_services() {
  auto& m = *managers_;
  m.notifications = std::make_unique<MobileNotif>(engine_, *m.player_data, settings_.notification_sink);
  connect_notifications(*m.notifications, *m.game_manager, *m.home, m.connections);
  // The service is handed over by unique_ptr, so the offerwall manager owns it and decides how
  // long it lives.
  m.offerwall = std::make_unique<OfferwallManager>(
      OfferwallManager::Collaborators{engine_, *m.player_data, *m.api_manager, *m.currency_manager, *m.ui_manager},
      std::make_unique<engine::services::OfferwallService>(engine_, settings_.api_base_url, settings_.offerwall_secret,
                                                           settings_.offerwall_connects));
  connect_offerwall(*m.offerwall, *m.api_manager, *m.game_manager, *m.home, m.connections);
  // connect_offerwall makes the same call on each home start; the end of the tutorial is a second
  // occasion.
  m.connections.push_back(m.tutorial->ended.connect([o = m.offerwall.get()] { o->f_OfferwallActive(); }));
  register_monetisation_console(*this, *m.ads, *m.notifications, *m.daily_panel, *m.ui_manager);
  register_offerwall_console(*this, *m.offerwall);
  m.device = std::make_unique<engine::services::DeviceServices>();
  m.review = std::make_unique<Review_Manager>(
      Review_Manager::Collaborators{engine_, *m.player_data, *m.currency_manager, *m.api_manager, *m.save_manager,
                                    *m.device, *m.ui_manager},
      settings_.review_cooldown_minutes, settings_.store_page_url);
  m.haptics = std::make_unique<HapticManager>(*m.device);
  // Shares the advertisement service of AdScript instead of having its own, so m.ads must outlive
  // it; the declaration order sees to that.
  m.mediation = std::make_unique<MediationManager>(*m.device, m.ads->f_Service(), *m.api_manager,
                                                   settings_.mediation_sdk_key);
  connect_device(*m.device, *m.mediation, *m.api_manager, m.connections);
  register_review_console(*this, *m.review);
}

// The console verbs of the screens built before the verbs they use.
void World::register_consoles() {
  // Runs last because register_farming and others take references from several earlier steps, such
  // as the activities, the tutorial and the advertisements.
  auto& m = *managers_;
  register_login_console(*this, *m.register_screen, *m.api_manager);
  register_core_console(*this, {*m.game_manager, *m.player_data, *m.ui_manager});
  register_inventory_console(*this, *m.inventory, *m.side_inventory);
  register_settings_console(*this, *m.game_setting, *m.ui_manager);
  register_account_console(*this, *m.account, *m.ui_manager);
  register_farming(*this, {*m.game_manager, *m.player_data, *m.inventory, *m.side_inventory, *m.save_manager,
                           *m.api_manager, m.api_manager->m_MasterDataDictionarry, *m.currency_manager,
                           *m.ui_manager, *m.sound_manager, *m.activities, *m.tutorial, *m.ads});
  register_planner_console(*this, *m.planner_manager, *m.quest_tracker, *m.quest_manager, *m.player_data);
}

void World::shutdown() {
  // Does nothing when the build failed or on a second call, so it can be called from more than one
  // exit path.
  if (!managers_ || shut_down_) return;
  // Set before the work, since the frames run below could lead back here.
  shut_down_ = true;
  // The order is the point: the area is left and pending items are handed out before saving, so
  // that what they change is in the save. The local file is written out next, and the wait comes
  // last because saving may start uploads.
  leave_area();
  managers_->activities->f_HandOutNow();
  managers_->game_manager->f_SaveBeforeQuit();
  managers_->save_manager->f_FlushLocalFile();
  await_uploads();
}

void World::leave_area() {
  auto& scenes = engine_.scenes();
  // The interface scene is taken out of the list, so it stays loaded through shutdown; the
  // destructor deals with it.
  auto areas_loaded = [&scenes] {
    std::vector<std::string> names = scenes.loaded_names();
    std::erase(names, std::string(Game_Manager::kUIScene));
    return names;
  };
  // An area still loading finishes first, then goes too; a bounded number of frames.
  for (int frame = 0; frame < 120; ++frame) {
    std::vector<std::string> names = areas_loaded();
    // An area still loading may not be among the names yet, so an empty list alone does not mean
    // the work is done.
    if (names.empty() && !managers_->game_manager->f_Loading()) return;
    // Asked again each frame for areas still listed; the frame that follows lets the unloading go
    // on.
    for (const auto& n : names) scenes.unload(n);
    engine_.frame(verbs::kFrame);
  }
  engine::log::warn("quitting while an area is still loaded");
}

void World::await_uploads() {
  auto& loop = engine_.loop();
  // The limit is in real time, not in frames, so a server that does not answer delays the quit by
  // about kQuitUploadWait and no longer.
  const double until = loop.realtime() + kQuitUploadWait;
  while (managers_->api_manager->f_RequestsInFlight() > 0 && loop.realtime() < until) engine_.frame(verbs::kFrame);
  if (managers_->api_manager->f_RequestsInFlight() > 0) engine::log::warn("quitting with uploads not answered");
}

// Both pointers are tested: managers_ is null after a failed build, and api_manager is null until
// build_state creates it. Either way the count is 0.
size_t World::requests_in_flight() const {
  return managers_ && managers_->api_manager ? managers_->api_manager->f_RequestsInFlight() : 0;
}

// The fields name what the writer writes, and state_json uses them to skip writers that were not
// asked for. An empty list makes the writer run on every request.
void World::add_state(StateWriter writer, std::vector<std::string> fields) {
  state_writers_.push_back({std::move(writer), std::move(fields)});
}

// A caller must have a built session: the path goes straight through managers_.
engine::net::HttpClient& World::http() { return managers_->api_manager->http(); }

// Selects twice. Asked for "offline", it runs the writers that name that field or name none, then
// keeps just that key from what they wrote, because a writer may add more keys than were asked
// for. No fields gives everything, an unknown name is left out, and the keys keep the writers'
// order, not that of the request.
std::string World::state_json(const std::vector<std::string>& fields) const {
  auto asked = [&fields](const std::string& f) { return std::find(fields.begin(), fields.end(), f) != fields.end(); };
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& w : state_writers_)
    if (fields.empty() || w.fields.empty() || std::any_of(w.fields.begin(), w.fields.end(), asked)) w.write(j);
  if (!fields.empty()) {
    nlohmann::ordered_json some = nlohmann::ordered_json::object();
    for (auto it = j.begin(); it != j.end(); ++it)
      if (asked(it.key())) some[it.key()] = std::move(*it);
    j = std::move(some);
  }
  // -1 gives one compact line. The replace handler turns invalid UTF-8 into the replacement
  // character; by default dump would throw on such text, for instance a name cut in the middle of
  // a character.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace game
