/*
 * Runs the farm scene: it builds the widgets, owns the lots and serves them as their FarmHost. The
 * constructor builds everything, f_Start binds every lot to its saved record, and f_Update then
 * advances the lots before copying their state into the widgets. Taps go from a button to a lot or
 * slot and come back through the FarmHost calls; m_IndexIdCrops and m_IndexUnlock remember which
 * lot the seed bar or the purchase panel was opened for. Loot and saves wait a moment in routines,
 * and f_Flush completes what is still pending when the scene ends before its session.
 */
#include "game/activities/farming/crops_manager.h"

#include <cstdio>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/media/skeleton.h"
#include "game/activities/activity_manager.h"
#include "game/activities/activity_session.h"
#include "game/activities/activity_systems.h"
#include "game/activities/farming_manager.h"
#include "game/activities/player_attribute.h"
#include "game/activities/skill_manager.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/core/tutorial_guide.h"
#include "game/items/item_names.h"
#include "game/items/side_inventory.h"
#include "game/persistence/save_manager.h"

namespace game {

Crops_Manager* Crops_Manager::m_Instance = nullptr;

namespace {
// The per-frame refresh writes a text only when it differs.
void set_text(std::string& p_To, std::string_view p_Text) {
  if (p_To != p_Text) p_To.assign(p_Text);
}
}  // namespace

void Seed_GameObject::f_OnSeedClick() {
  // SeedChoice is filled by position, so these values have to keep the order of its fields.
  if (m_OnClick) m_OnClick(SeedChoice{m_Id, m_HarvesTime, m_TimerHarves, m_MultyAmount, m_Istree, m_Offset});
}

Crops_Manager::Crops_Manager(engine::Engine& engine, const AreaCollaborators& with, FarmDefinition def,
                             engine::Widget& root)
    : engine_(engine),
      with_(with),
      session_(*with.activities.m_Session),
      farming_(*with.activities.m_Farming),
      def_(std::move(def)),
      area_(engine_, with_, {3, "Work"}, root) {
  m_Instance = this;
  farming_.m_Area = this;
  m_TempItemDrop.clear();
  // f_Start activates the lots and refreshes the views that f_Build creates, so this order is
  // fixed; the per-frame call is registered last.
  f_Build();
  f_Start();
  // The catch-up reads the game clock once the session has applied the time away.
  area_.start([this](float dt) { f_Update(dt); }, [this] { f_OnResume(); });
}

Crops_Manager::~Crops_Manager() {
  if (!session_gone_) {
    f_Flush();
    // A newer scene may already have registered itself, so only this scene's own pointer is taken
    // back, here and for m_Instance below.
    if (farming_.m_Area == this) farming_.m_Area = nullptr;
  }
  OnCropsClickCallBack.clear();
  OnSeedClickCallBack.clear();
  if (m_Instance == this) m_Instance = nullptr;
}

void Crops_Manager::f_ForgetSession() {
  // The destructor reads this flag and then leaves farming_, the records and the save alone.
  session_gone_ = true;
  area_.forget_session();
}

// ---------------------------------------------------------------- scene set-up

void Crops_Manager::f_Build() {
  auto& root = area_.root();
  auto& lots = root.add<engine::Panel>("Lots");
  // Built in ascending order, so that a lot's id is also its index in Crops_GameObjec and
  // lot_views_.
  for (int i = 0; i < def_.lots; ++i) f_BuildLot(lots, i);
  m_Farmer = &root.add<engine::Skeleton>("Farmer");
  m_Sickle = &root.add<engine::Image>("Sickle");
  m_Sickle->sprite = "sickle";
  m_Sickle->set_active(false);
  f_BuildSeedBar(root);
  f_BuildPurchase();
  f_BuildSkill(root);
  engine_.strings().add_button(root, "ChangeMode", "Labels", "ChangeCrops", [this] { f_ChangeCrop(); });
  m_Mascot = &root.add<engine::Skeleton>("Mascot");
  m_BtnAds = &area_.build_speed_up({Enumerator::e_TypeRewardAds::Crops, kAdWindow, m_Mascot},
                                   [this] { return f_FirstLogin(); }, [this] { f_AdsCallBack(); });
}

void Crops_Manager::f_BuildSeedBar(engine::Widget& p_Root) {
  m_Seedbar = &p_Root.add<engine::Panel>("SeedBar");
  m_Seedbar->set_active(false);
  for (const SeedChoice& s : def_.seeds) f_BuildSeed(s);
  engine_.strings().add_button(*m_Seedbar, "Close", "Labels", "Close", [this] { f_OnCloseSeed(); });
}

void Crops_Manager::f_BuildSeed(const SeedChoice& p_Seed) {
  Seed_GameObject seed;
  seed.m_Id = p_Seed.m_Id;
  seed.m_HarvesTime = p_Seed.m_HarvesTime;
  seed.m_TimerHarves = p_Seed.m_TimerHarves;
  seed.m_Istree = p_Seed.m_Istree;
  seed.m_Offset = p_Seed.m_Offset;
  // Picture and yield come from the plant table. Without an entry there, the button is labelled
  // with the plain id and the yield keeps its default.
  const Plants_Scriptable* plant = find_plant(with_.player.m_DataPlants, p_Seed.m_Id);
  if (plant) {
    seed.m_MultyAmount = plant->m_MultyAmount;
    if (!plant->m_ImagesPlant.empty()) seed.m_Seed = plant->m_ImagesPlant[0];
  }
  auto& button = m_Seedbar->add<engine::Button>("Seed" + std::to_string(p_Seed.m_Id));
  button.sprite = seed.m_Seed;
  if (plant) f_ShowItemName(engine_.strings(), button.add<engine::Text>("Name"), plant->m_NamePlant);
  else engine_.strings().add_text(button, "Name", "Labels", "UnknownSeed", {{"p", std::to_string(p_Seed.m_Id)}});
  seed.m_AmountText = &button.add<engine::Text>("Amount");
  seed.m_Button = &button;
  const size_t index = m_SeedObject.size();
  // Captures the index because `seed` is a local that is moved into m_SeedObject below.
  button.on_click = [this, index] { m_SeedObject[index].f_OnSeedClick(); };
  seed.m_OnClick = [this](const SeedChoice& c) {
    for (auto& f : OnSeedClickCallBack) f(c);
  };
  m_SeedObject.push_back(std::move(seed));
}

void Crops_Manager::f_BuildPurchase() {
  // The owned lot count is passed as a function, because f_Start sets m_FarmAmount only after this
  // panel is built and each purchase raises it.
  const area::Confirmation& c = area_.build_purchase(
      kLotPurchase, "BuyLot", [this] { return with_.player.m_FarmAmount; }, [this] { f_Unlocked(); },
      [this] { f_AcceptConfirmation(); }, [this] { f_DeclineConfirmation(); });
  m_ConfirmationCrops = c.panel;
  m_TextPriice = c.price;
  m_CurrencyImage = c.currency;
  m_AccBtn = c.accept;
}

void Crops_Manager::f_BuildSkill(engine::Widget& p_Root) {
  const engine::Strings& strings = engine_.strings();
  m_Btnsskill =
      &strings.add_button(p_Root, "Skill", "Labels", "HarvestSauce", [this] { f_UseSkill(f_FirstSkillId()); });
  m_SkillDilay = &m_Btnsskill->add<engine::Image>("Fill");
  m_TextCoolD = &m_Btnsskill->add<engine::Text>("Cooldown");
  strings.add_button(p_Root, "Info", "Labels", "SkillInfo", [this] { f_BtnInfoTab(); });
  m_Infotab = &p_Root.add<engine::Panel>("InfoTab");
  m_Infotab->set_active(false);
  m_TextInfotab = &m_Infotab->add<engine::Text>("Text");
}

void Crops_Manager::f_BuildLot(engine::Widget& p_Parent, int p_Lot) {
  auto lot = std::make_unique<Crops_GameObject>();
  lot->m_IdCrops = p_Lot;
  auto& w = p_Parent.add<engine::Panel>("Lot" + std::to_string(p_Lot + 1));
  LotView view;
  view.lot = &w;
  auto& lock = w.add<engine::Button>("Lock");
  view.lock = &lock;
  engine_.strings().add_text(lock, "Label", "Labels", "LockedLot", {{"p", std::to_string(p_Lot + 1)}});
  // The callbacks keep this raw pointer. It stays valid when Crops_GameObjec grows, since only the
  // unique_ptr can move there, not the lot itself.
  Crops_GameObject* raw = lot.get();
  lock.on_click = [this, raw] { raw->f_UnlockCrops(*this); };
  f_BuildSlots(w, *raw, view);
  view.timer = &w.add<engine::Text>("Timer");
  f_BuildReplace(w, *raw);
  view.replace = w.child("Replace");
  Crops_GameObjec.push_back(std::move(lot));
  lot_views_.push_back(std::move(view));
}

void Crops_Manager::f_BuildSlots(engine::Widget& p_Lot, Crops_GameObject& p_Crops, LotView& p_View) {
  auto& plants = p_Lot.add<engine::Panel>("Plants");
  p_View.plants = &plants;
  Crops_GameObject* raw = &p_Crops;
  for (int s = 0; s < Crops_GameObject::kSlots; ++s) {
    auto& slot = plants.add<engine::Button>("Slot" + std::to_string(s + 1));
    auto& label = slot.add<engine::Text>("Label");
    p_View.slots.push_back({&slot, &label, &slot.add<engine::Image>("Plant"), {}});
    slot.on_click = [this, raw, s] { raw->m_CropsSlot[s].f_NewHarvest(*raw, *this); };
  }
}

void Crops_Manager::f_BuildReplace(engine::Widget& p_Lot, const Crops_GameObject& p_Crops) {
  auto& replace = p_Lot.add<engine::Button>("Replace");
  engine_.strings().add_text(replace, "Label", "Labels", "Replace");
  const Crops_GameObject* raw = &p_Crops;
  // Opens the seed bar for this lot without clearing it first; the crop standing there is replaced
  // only when a seed is chosen and f_Plant runs.
  replace.on_click = [this, raw] {
    f_PlaySound("click4");
    m_IndexIdCrops = raw->m_IdCrops;
    f_DisplayeParent();
    m_Seedbar->set_active(true);
    area_.register_back(m_Seedbar);
  };
}

void Crops_Manager::f_Start() {
  Player_Data& pd = with_.player;
  pd.m_HarvesauceIndex = 0;
  // From f_Activate on, each lot keeps a pointer to its entry in m_FarmField, so anything that
  // changes the size of the list belongs before the loop below.
  f_FillFarmFields(pd.m_FarmField, def_.lots);
  OnCropsClickCallBack.push_back([this] { f_SeedBarActived(); });
  OnSeedClickCallBack.push_back([this](const SeedChoice& s) { f_OnSeedClick(s); });
  OnUnLockCropsCallBack.push_back([this](int i) { f_UnLockCrops(i); });
  int unlocked = 0;
  for (auto& lot : Crops_GameObjec) {
    lot->f_Activate(pd.m_FarmField[lot->m_IdCrops], *this);
    if (!lot->m_Locked) ++unlocked;
  }
  // Recounted from the records' lock flags, so it agrees with the lots whatever value it held
  // before.
  pd.m_FarmAmount = unlocked;
  // The double-progress bonus gathers what is ripe on entry and ends a second later.
  f_EndDoubleProgress();
  f_DisplayeParent();
  for (int i = 0; i < def_.lots; ++i) f_Show(i);
  area_.start_speed_up();
  if (f_FirstLogin()) with_.tutorial.f_ContinueTutorial(kTutorialContinue);
}

// ---------------------------------------------------------------- per frame

void Crops_Manager::f_Update(float p_Dt) {
  for (auto& lot : Crops_GameObjec) {
    // Lots read the mode during f_Update, so it is copied before that call.
    lot->m_IsChange = m_IsChange;
    lot->f_Update(*this, p_Dt);
  }
  f_ShowAll();
  f_DisplayeParent();
  const int level = f_FarmingLevel();
  m_Btnsskill->set_active(level > 0);
  const int first_tool = level > 0 ? with_.player.m_LevelTool[3] : 0;
  with_.player.f_SetLevelToolPlayer(3, first_tool, 3, level, false);
  if (session_.current()) {
    const float left = session_.f_DelaySkill(*m_Btnsskill, *m_SkillDilay);
    m_TextCoolD->text = Activity_Session::cooldown_text(left);
  }
}

void Crops_Manager::f_ShowAll() {
  for (int i = 0; i < def_.lots; ++i) f_Show(i);
}

void Crops_Manager::f_Show(int p_Lot) {
  const Crops_GameObject& lot = *Crops_GameObjec[p_Lot];
  if (!f_LotWidget(p_Lot)) return;
  const LotView& view = lot_views_[p_Lot];
  view.lock->set_active(lot.m_Locked);
  view.plants->set_active(!lot.m_Locked);
  view.replace->set_active(!lot.m_Locked && m_IsChange);
  engine::Text* timer = view.timer;
  timer->set_active(!lot.m_Locked && lot.m_TimerShown);
  set_text(timer->text, lot.m_TimerText);
  if (lot.m_Locked) return;  // its slots are hidden with its plants; refreshed once it is bought
  const Plants_Scriptable* def = find_plant(with_.player.m_DataPlants, lot.m_IdPlant);
  for (int s = 0; s < Crops_GameObject::kSlots; ++s) f_ShowSlot(view.slots[s], lot.m_CropsSlot[s], def);
}

void Crops_Manager::f_ShowSlot(const LotView::Slot& p_View, const ID_Crops& p_Slot, const Plants_Scriptable* p_Plant) {
  p_View.button->set_active(p_Slot.m_Shown);
  p_View.button->usable = p_Slot.m_Pressable;
  p_View.image->set_active(p_Slot.m_ImageShown);
  // A stage without a picture leaves the last sprite in place.
  if (p_Plant && p_Slot.m_ImageStage >= 0 && p_Slot.m_ImageStage < static_cast<int>(p_Plant->m_ImagesPlant.size()))
    p_View.image->sprite = p_Plant->m_ImagesPlant[p_Slot.m_ImageStage];
  if (!p_Slot.m_Shown) return;  // refreshed when it shows again
  // What the slot holds, as the "Labels" table words it.
  const engine::Strings& strings = engine_.strings();
  enum { kRegrowing, kRipe, kGrowing, kEmpty };
  // m_Ripe alone means that a plant is shown; whether it is ready to gather is told by m_IsDone.
  const bool planted = p_Slot.m_Ripe && p_Plant;
  const int state = p_Slot.m_SecondGrow ? kRegrowing : planted ? (p_Slot.m_IsDone ? kRipe : kGrowing) : kEmpty;
  // The label is rebuilt only when this key changes. Regrowth enters in steps of a tenth of a
  // percent: a fill of 0.25 gives 250 and the text "25.0". The selected strings are part of the
  // key, so switching them rewords the label too.
  const LotView::Slot::Worded now{state, planted ? p_Plant : nullptr,
                                  state == kRegrowing ? static_cast<int>(p_Slot.m_RegrowFill * 1000) : -1,
                                  strings.selected()};
  if (now == p_View.worded) return;
  p_View.worded = now;
  std::string& text = p_View.label->text;
  if (state == kRegrowing) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04.1f", p_Slot.m_RegrowFill * 100);
    set_text(text, strings.get("Labels", "SlotRegrowing", {{"p", buf}}));
  } else if (planted) {
    set_text(text, strings.get("Labels", state == kRipe ? "SlotRipe" : "SlotGrowing", {{"p", f_ItemName(strings, p_Plant->m_LootName)}}));
  } else {
    set_text(text, strings.get("Labels", "SlotEmpty"));
  }
}

// ---------------------------------------------------------------- seed bar

void Crops_Manager::f_SeedBarActived() {
  // During the first login the bar opens only with m_SlotFarm at 0 and m_Tutorial off.
  if (f_FirstLogin() && (with_.tutorial.m_SlotFarm != 0 || with_.tutorial.m_Tutorial)) return;
  f_DisplayeParent();
  m_Seedbar->set_active(true);
  area_.register_back(m_Seedbar);
}

void Crops_Manager::f_DisplayeParent() {
  for (auto& seed : m_SeedObject) {
    // Hiding a seed at zero stock is what keeps it from being planted, as f_Plant takes one seed
    // without asking for the amount. f_Update repeats this every frame, so the counts follow the
    // inventory.
    const int amount = with_.side.f_Amount(seed.m_Id, e_SideTypeItem::seed);
    seed.m_Button->set_active(amount > 0);
    seed.m_AmountText->text = std::to_string(amount);
  }
}

void Crops_Manager::f_OnSeedClick(const SeedChoice& p_Seed) {
  // The index was set by the last tap on an empty lot or on a Replace button. A value outside the
  // list makes the seed click do nothing.
  if (m_IndexIdCrops < 0 || m_IndexIdCrops >= static_cast<int>(Crops_GameObjec.size())) return;
  Crops_GameObjec[m_IndexIdCrops]->f_Plant(p_Seed, *this);
  f_OnCloseSeed();
  with_.tutorial.m_SlotFarm -= 1;
}

void Crops_Manager::f_OnCloseSeed() { m_Seedbar->set_active(false); }

// ---------------------------------------------------------------- buying a lot

engine::Result<int> Crops_Manager::f_NextPrice() const { return area_.next_price(); }

void Crops_Manager::f_UnLockCrops(int p_Index) {
  // f_Unlocked reads this index later to know which lot was bought, and m_Price goes on to
  // accept_purchase as it was returned here.
  m_IndexUnlock = p_Index;
  m_Price = area_.open_purchase();
}

void Crops_Manager::f_AcceptConfirmation() { area_.accept_purchase(m_Price); }

void Crops_Manager::f_DeclineConfirmation() { area_.decline_purchase(); }

void Crops_Manager::f_Unlocked() {
  if (m_IndexUnlock < 0 || m_IndexUnlock >= static_cast<int>(Crops_GameObjec.size())) return;
  Crops_GameObject& lot = *Crops_GameObjec[m_IndexUnlock];
  // Also clears the lock in the saved record, which the delayed save at the end picks up.
  lot.f_Unlock();
  f_Show(m_IndexUnlock);
  with_.tutorial.m_SlotFarm -= 1;
  with_.game.f_CheckQuest(e_Goaltype::FarmLots, "", 1);
  with_.player.m_FarmAmount += 1;
  with_.ui.f_UpdateCurrency();
  f_PlaySound("duit");
  savePlane();
}

void Crops_Manager::f_LockedLotTapped(int p_Lot) {
  const bool tutorial = f_FirstLogin();
  const TutorialGuide& t = with_.tutorial;
  // In the first login a locked lot answers only when m_SlotFarm is 1, m_Tutorial is off and the
  // lot is not marked m_IsTutorial. After it, every tap goes through.
  if (tutorial && !(t.m_SlotFarm == 1 && !t.m_Tutorial && !Crops_GameObjec[p_Lot]->m_IsTutorial)) return;
  for (auto& f : OnUnLockCropsCallBack) f(p_Lot);
}

// ---------------------------------------------------------------- skill, change mode, speed-up

void Crops_Manager::f_UseSkill(const std::string& p_SkillID) {
  // The cooldown checked is that of the first skill, whatever id is passed; the Skill button
  // passes that same skill's id.
  const Skill_Class* first = farming_.m_Mastery.first_skill();
  if (first && first->m_CurrentCooldown > 0) return;
  with_.activities.m_Skills->f_UseSkill(p_SkillID);
  // An attribute value of 5 sets the counter to 4. f_NewHarvest lowers it by one per harvesting
  // tap before the yield is computed, and f_Harvest doubles the yield while it is above zero.
  with_.player.m_HarvesauceIndex = with_.activities.m_Attributes->whole(e_AttributeType::HARVESTSAUCE) - 1;
}

std::string Crops_Manager::f_FirstSkillId() const {
  const Skill_Class* first = farming_.m_Mastery.first_skill();
  return first && first->m_SkillData ? first->m_SkillData->m_SkillID : std::string();
}

void Crops_Manager::f_BtnInfoTab() {
  m_Infotab->set_active(!m_Infotab->active());
  session_.f_SkillInfo(2, *m_TextInfotab);
}

void Crops_Manager::f_ChangeCrop() {
  // Takes effect in the lots with the next f_Update. Planting a seed switches the mode off again
  // through f_ChangeModeOff.
  m_IsChange = !m_IsChange;
  with_.saves.f_SaveFarm();
}

void Crops_Manager::f_ChangeModeOff() { m_IsChange = false; }

void Crops_Manager::f_AdsCallBack() {
  area_.after(1.0f, [this] {
    for (auto& lot : Crops_GameObjec) lot->f_AdsSpeed();
  });
}

void Crops_Manager::f_EndDoubleProgress() {
  // The delay leaves time for the lots' first updates, in which slots load their records and ripe
  // ones gather themselves while the flag is still set.
  area_.after(1.0f, [this] { with_.player.m_IsDoubleProgressCrops = false; });
}

void Crops_Manager::f_OnResume() {
  for (auto& lot : Crops_GameObjec) lot->f_Return(*this);
}

// ---------------------------------------------------------------- harvest hand-out and saving

void Crops_Manager::f_AddDict(const std::string& p_Name, int p_Amount) { m_TempItemDrop[p_Name] += p_Amount; }

// Every gathered slot of a known plant starts its own routine. With five such slots under the
// sickle, the first routine to wake hands out the summed loot of all five and empties
// m_TempItemDrop; the other four find nothing and return.
void Crops_Manager::f_StartDropItem() { area_.routines().start(f_DropItem()); }

engine::Routine Crops_Manager::f_DropItem() {
  co_await engine::wait(0.3f);
  f_HandOutDrops();
}

void Crops_Manager::f_HandOutDrops() {
  // f_Flush calls this too, for loot whose routine has not woken yet, so an empty list is an
  // ordinary case.
  if (m_TempItemDrop.empty()) return;
  // Drops appear where f_HarvestPose last put the sickle.
  const engine::Vec2 at = m_Sickle->world_position();
  for (const auto& [name, amount] : m_TempItemDrop) {
    with_.game.f_ItemDrops(at, name, e_Goaltype::Crops, amount, 1);
    area::event_score(with_.events, "1", amount);
  }
  with_.game.t_Farm = 1;
  m_TempItemDrop.clear();
}

void Crops_Manager::savePlane() {
  // Marks the save as owed until f_SaveAfter has run, so that leaving the scene within the 0.3
  // seconds still saves through f_Flush.
  save_pending_ = true;
  area_.routines().start(f_SaveAfter(0.3f));
}

engine::Routine Crops_Manager::f_SaveAfter(float p_Seconds) {
  co_await engine::wait(p_Seconds);
  save_pending_ = false;
  with_.saves.f_SaveFarm();
}

void Crops_Manager::f_Flush() {
  const float clock = f_GameClock();
  // The records take the lots' present state and clock before the save below, so that a pending
  // save holds the fresh values.
  for (auto& lot : Crops_GameObjec) lot->f_WriteRecord(clock);
  f_HandOutDrops();
  if (save_pending_) {
    save_pending_ = false;
    with_.saves.f_SaveFarm();
  }
}

// ---------------------------------------------------------------- FarmHost

float Crops_Manager::f_GameClock() const { return with_.player.m_CurrTime; }

bool Crops_Manager::f_FirstLogin() const { return with_.player.m_FirstLogin; }

bool Crops_Manager::f_DoubleProgress() const { return with_.player.m_IsDoubleProgressCrops; }

std::optional<PlantView> Crops_Manager::f_FindPlant(int p_Id) const {
  const Plants_Scriptable* p = find_plant(with_.player.m_DataPlants, p_Id);
  if (!p) return std::nullopt;
  return PlantView{p->m_LootName, p->m_Rate};
}

int& Crops_Manager::f_HarvestSauce() { return with_.player.m_HarvesauceIndex; }

bool Crops_Manager::f_SpendHarvestEnergy() { return with_.game.f_TryAction(4); }

void Crops_Manager::f_AddFarmExp(float p_Exp) { farming_.f_GainExperience(p_Exp); }

int Crops_Manager::f_FarmingLevel() const { return farming_.m_Mastery.m_Level; }

float Crops_Manager::f_SickleReach() const {
  const int level = with_.player.m_LevelTool[3];
  // Levels past the table use its last entry: with 4 entries, level 6 reads entry 3. The table
  // needs at least one entry.
  const int i = std::clamp(level, 0, static_cast<int>(def_.sickle_reach.size()) - 1);
  return def_.sickle_reach[i];
}

void Crops_Manager::f_HarvestPose(int p_Lot, int p_Slot) {
  // A flat number over all lots: slot 4 of lot 2 gives 22.
  m_Posision = p_Lot * Crops_GameObject::kSlots + p_Slot;
  if (engine::Button* b = f_SlotButton(p_Lot, p_Slot)) m_Sickle->local_position = b->world_position();
  m_Sickle->set_active(true);
  const bool sauce = f_HarvestSauce() > 0;
  const int level = with_.player.m_LevelTool[3];
  const std::string& skin = def_.skins[std::clamp(level, 0, static_cast<int>(def_.skins.size()) - 1)];
  m_Farmer->set_skin(skin);
  m_Farmer->time_scale = 2;
  m_Farmer->set_animation(0, m_Animation[sauce ? 1 : 0], false);
}

void Crops_Manager::f_EmptyLotTapped(int p_Lot) {
  // Set before the callbacks, one of which opens the seed bar; f_OnSeedClick plants in the lot
  // named here.
  m_IndexIdCrops = p_Lot;
  for (auto& f : OnCropsClickCallBack) f();
}

void Crops_Manager::f_SubtractSeed(int p_PlantId) {
  with_.side.f_SubtractInventory(1, p_PlantId, e_SideTypeItem::seed);
}

bool Crops_Manager::f_RollInstaGrow() {
  if (f_FarmingLevel() <= 0) return false;
  // An attribute of 30 succeeds on a draw of 25 or 30 and fails on 31.
  return with_.activities.m_Attributes->whole(e_AttributeType::INSTAGROW) >= engine_.random().range(0, 100);
}

void Crops_Manager::f_InstaGrowPopup() {
  session_.popup("Instagrow", 2.3f);
}

void Crops_Manager::f_PlaySound(const std::string& p_Name) { engine_.audio().play(p_Name); }

// ---------------------------------------------------------------- widget lookups

engine::Widget* Crops_Manager::f_LotWidget(int p_Lot) const {
  if (p_Lot < 0 || p_Lot >= static_cast<int>(lot_views_.size())) return nullptr;
  return lot_views_[p_Lot].lot;
}

engine::Button* Crops_Manager::f_SlotButton(int p_Lot, int p_Slot) const {
  // The lot is checked first, since lot_views_ is indexed next. On null, f_HarvestPose leaves the
  // sickle where it was.
  if (!f_LotWidget(p_Lot) || p_Slot < 0 || p_Slot >= Crops_GameObject::kSlots) return nullptr;
  return lot_views_[p_Lot].slots[p_Slot].button;
}

engine::Button* Crops_Manager::f_SeedButton(int p_PlantId) const {
  return m_Seedbar ? m_Seedbar->find_as<engine::Button>("Seed" + std::to_string(p_PlantId)) : nullptr;
}

}  // namespace game
