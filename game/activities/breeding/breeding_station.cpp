/*
 * Runs the breeding area: it builds the pens, parent bar and purchase panel, serves as the host
 * that the pens call for energy, loot, sound and saving, and copies their state to the widgets
 * each frame. A tap on a pen stores its index in `m_IdSelect`, and the later choice of a parent or
 * the payment acts on that pen. Loot collects in `m_TempItemDrop` and is handed out after a short
 * wait, and most saves are delayed as well. The destructor flushes both, since the area's routines
 * stop with it.
 */
#include "game/activities/breeding/breeding_station.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/media/skeleton.h"
#include "game/activities/activity_session.h"
#include "game/activities/activity_systems.h"
#include "game/activities/breeding_manager.h"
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

Breeding_Station* Breeding_Station::m_Instance = nullptr;

// The selection comes before the subtraction. When a full pen refuses one more parent of its kind,
// `f_SelectMob` adds one back and the subtraction here takes it again, so the count held ends
// unchanged. The bar is refreshed last to show the final amounts.
void MobParent::f_BuyMob() {
  if (!m_Station) return;
  m_Station->f_SelectMob(m_Def.m_IDTypeMob, m_Def.m_Image, m_Def.m_NameID, m_Def.m_SpawnTimer);
  m_Station->f_SubtractParent(m_Def.m_IDTypeMob);
  m_Station->f_DisplayeParent();
}

// `f_Build` must precede `f_Start`, which activates the pens and fills the views it created.
// Updates are connected last, so no frame reaches a half-built station.
Breeding_Station::Breeding_Station(engine::Engine& engine, const AreaCollaborators& with, BreedingDefinition def,
                                   engine::Widget& root)
    : engine_(engine),
      with_(with),
      breeding_(*with.activities.m_Breeding),
      def_(std::move(def)),
      area_(engine_, with_, {4, "Dungeon"}, root) {
  m_Instance = this;
  m_ChangeParent = false;
  f_Build();
  f_Start();
  // The catch-up reads the game clock once the session has applied the time away.
  area_.start([this](float dt) { f_Update(dt); },
              [this] {
                for (auto& pen : m_Breeding) pen->f_Return(*this);
              });
}

Breeding_Station::~Breeding_Station() {
  // Writing records, handing out loot and saving all go through the session's managers, so they
  // are skipped once the session is gone.
  if (!session_gone_) {
    f_Flush();
    if (breeding_.m_Area == this) breeding_.m_Area = nullptr;
  }
  // Cleared only if it still points here, so a station built in the meantime keeps its
  // registration.
  if (m_Instance == this) m_Instance = nullptr;
}

// Both flags are needed: this one stops the flush, the controller's stops the clean-up of the
// back-key list.
void Breeding_Station::f_ForgetSession() {
  session_gone_ = true;
  area_.forget_session();
}

// ---------------------------------------------------------------- scene set-up

void Breeding_Station::f_Build() {
  auto& root = area_.root();
  auto& pens = root.add<engine::Panel>("Pens");
  for (int i = 0; i < def_.pens; ++i) f_BuildPen(pens, i);
  f_BuildParentBar(root);
  f_BuildPurchase();
  engine_.strings().add_button(root, "ChangeMode", "Labels", "ChangeParents", [this] { f_ActivedChange(); });
  // Created before the speed-up button, whose set-up takes the pointer.
  m_Mascot = &root.add<engine::Skeleton>("Mascot");
  m_BtnAds = &area_.build_speed_up({Enumerator::e_TypeRewardAds::Mob, kAdWindow, m_Mascot},
                                   [this] { return f_FirstLogin(); }, [this] { f_AdsCallBack(); });
}

void Breeding_Station::f_BuildPen(engine::Widget& p_Pens, int p_Pen) {
  auto pen = std::make_unique<BreedingGameObject>();
  pen->m_ID = p_Pen;
  // The pen is owned through a `unique_ptr`, so this address stays valid for the click handlers
  // when `m_Breeding` grows.
  BreedingGameObject* raw = pen.get();
  // Widget names count from 1 while pen ids count from 0: pen 0 is "Pen1".
  auto& w = p_Pens.add<engine::Panel>("Pen" + std::to_string(p_Pen + 1));
  PenView view;
  view.pen = &w;
  auto& tap = w.add<engine::Button>("Pen");
  view.label = &tap.add<engine::Text>("Label");
  tap.on_click = [this, raw] { raw->f_TouchNode(*this); };
  auto& change = w.add<engine::Button>("Change");
  engine_.strings().add_text(change, "Label", "Labels", "ChangeParent");
  change.on_click = [this, raw] { raw->f_ChangeParent(*this); };
  view.change = &change;
  view.count = &w.add<engine::Text>("Count");
  view.gain = &w.add<engine::Text>("Gain");
  view.parents = &w.add<engine::Text>("Parents");
  view.hammer = &w.add<engine::Animator>("Hammer");
  m_Breeding.push_back(std::move(pen));
  // `m_Breeding` and `pen_views_` grow together, so a pen's id is its index in both.
  pen_views_.push_back(std::move(view));
}

void Breeding_Station::f_BuildParentBar(engine::Widget& p_Root) {
  m_TabSelectTypeMob = &p_Root.add<engine::Panel>("ParentBar");
  m_TabSelectTypeMob->set_active(false);
  for (const MobParentDefinition& d : def_.parents) f_BuildParent(d);
  engine_.strings().add_button(*m_TabSelectTypeMob, "Close", "Labels", "Close", [this] { f_CloseTabSelectType(); });
}

void Breeding_Station::f_BuildParent(const MobParentDefinition& p_Def) {
  MobParent p;
  p.m_Def = p_Def;
  p.m_Station = this;
  auto& b = m_TabSelectTypeMob->add<engine::Button>("Parent" + std::to_string(p_Def.m_IDTypeMob));
  b.sprite = p_Def.m_Image;
  f_ShowItemName(engine_.strings(), b.add<engine::Text>("Name"), p_Def.m_NameID);
  p.m_AmountText = &b.add<engine::Text>("Amount");
  p.m_Button = &b;
  // The handler keeps an index rather than a pointer, because the parents are stored by value and
  // a later `push_back` may move them.
  const size_t index = m_MobParent.size();
  b.on_click = [this, index] { m_MobParent[index].f_BuyMob(); };
  m_MobParent.push_back(std::move(p));
}

void Breeding_Station::f_BuildPurchase() {
  const area::Confirmation& c = area_.build_purchase(
      kPenPurchase, "BuyPen", [this] { return with_.player.m_BreedingAmount; }, [this] { buy(); },
      [this] { f_Accept(); }, [this] { f_Decline(); });
  m_TabConfirmation = c.panel;
  m_TextPrice = c.price;
  m_CurrencyImage = c.currency;
  m_AccBtn = c.accept;
}

void Breeding_Station::f_Start() {
  m_TempItemDrop.clear();
  breeding_.m_Area = this;
  m_SizeKillMobs = with_.activities.m_Attributes->whole(e_AttributeType::KILL);
  Player_Data& pd = with_.player;
  // The records must exist before the loop below, which indexes them by pen id and has each pen
  // keep the address of its own. The list must not be reallocated while the pens hold those
  // addresses.
  f_FillBreedingFields(pd.m_BreedingField, def_.pens);
  int unlocked = 0;
  for (auto& pen : m_Breeding) {
    pen->f_Activate(pd.m_BreedingField[pen->m_ID], *this);
    if (!pen->m_Locked) ++unlocked;
  }
  // The owned count is rebuilt from the locks, so the price of the next pen agrees with the pens
  // that are open.
  pd.m_BreedingAmount = unlocked;
  // The pens have already used the double-progress flag for their time away; it is switched off a
  // second later.
  f_EndDoubleProgress();
  f_DisplayeParent();
  for (int i = 0; i < def_.pens; ++i) f_Show(i);
  area_.start_speed_up();
  if (f_FirstLogin()) with_.tutorial.f_ContinueTutorial(kTutorialContinue);
}

// ---------------------------------------------------------------- per frame

void Breeding_Station::f_Update(float p_Dt) {
  // All pens advance before the views are copied, so the widgets show this frame's result.
  for (auto& pen : m_Breeding) pen->f_Update(*this, p_Dt);
  for (int i = 0; i < def_.pens; ++i) f_Show(i);
}

void Breeding_Station::f_UpdateChangeButtons() {
  for (int i = 0; i < def_.pens; ++i) f_Show(i);
}

std::string Breeding_Station::f_PenLabel(int p_Pen) const {
  const BreedingGameObject& pen = *m_Breeding[static_cast<size_t>(p_Pen)];
  const engine::Strings& strings = engine_.strings();
  if (pen.m_Locked) return strings.get("Labels", "LockedPen", {{"p", std::to_string(p_Pen + 1)}});
  if (pen.m_TypeMob == 0) return strings.get("Labels", "EmptyPen");
  return strings.get("Labels", "PenWaiting",
                     {{"p", f_ItemName(strings, pen.m_NodeName)}, {"p1", pen.m_StackMobText}, {"p2", std::to_string(pen.m_MobSize)}});
}

void Breeding_Station::f_Show(int p_Pen) {
  const BreedingGameObject& pen = *m_Breeding[p_Pen];
  PenView& view = pen_views_[static_cast<size_t>(p_Pen)];
  const PenView::Worded now{pen.m_Locked, pen.m_TypeMob, pen.m_MobSize, engine_.strings().selected(),
                            pen.m_StackMobText};
  // The label is composed again only when something it is made from changes. The selected language
  // is part of the comparison, so switching language also refreshes it.
  if (now != view.worded) {
    view.worded = now;
    view.label->text = f_PenLabel(p_Pen);
  }
  view.count->text = pen.m_MobSizeText;
  // The pen stores a fixed marker for a full pen; it is swapped for the translated text here.
  view.gain->text = pen.m_MobSizeOffline == BreedingGameObject::kFullNotice ? engine_.strings().get("Labels", "PenFull")
                                                                            : pen.m_MobSizeOffline;
  view.parents->text = pen.m_StackMobText;
  view.change->set_active(m_IsChange && pen.m_TypeMob != 0);
}

// ---------------------------------------------------------------- buying a pen

void Breeding_Station::f_PriceBreeding() { m_Price = area_.open_purchase(); }

// Pays the price stored when the panel opened, which is the one the player saw.
void Breeding_Station::f_Accept() { area_.accept_purchase(m_Price); }

void Breeding_Station::f_Decline() { area_.decline_purchase(); }

// Runs as the completion of the payment, on the pen whose tap opened the panel. Unlocking writes
// and saves the pen at once, while the raised count makes the next price lookup move on by one
// pen.
void Breeding_Station::buy() {
  if (m_IdSelect < 0 || m_IdSelect >= static_cast<int>(m_Breeding.size())) return;
  m_Breeding[m_IdSelect]->f_BreedingUnLock(*this);
  with_.tutorial.m_SlotFarm -= 1;
  with_.game.f_CheckQuest(e_Goaltype::BreedingStation, "", 1);
  with_.player.m_BreedingAmount += 1;
  with_.ui.f_UpdateCurrency();
  f_PlaySound("duit");
  waitSave(0.3f);
  f_Show(m_IdSelect);
}

void Breeding_Station::f_LockedPenTapped(int p_Pen) {
  if (f_FirstLogin()) {
    const TutorialGuide& t = with_.tutorial;
    // During the first login a locked pen reacts only at the tutorial step where `m_SlotFarm` is
    // 1, with `m_Tutorial` unset and the pen not blocked.
    if (t.m_SlotFarm != 1 || t.m_Tutorial || m_Breeding[p_Pen]->m_IsBlock) return;
    f_PlaySound("click4");
  }
  // Closed before `m_IdSelect` changes, so an open parent bar cannot stock the locked pen just
  // tapped.
  f_CloseTabSelectType();
  m_IdSelect = p_Pen;
  f_PriceBreeding();
}

// ---------------------------------------------------------------- parents

void Breeding_Station::f_OpenParentBar() {
  m_TabSelectTypeMob->set_active(true);
  area_.register_back(m_TabSelectTypeMob);
}

void Breeding_Station::f_EmptyPenTapped(int p_Pen) {
  if (f_FirstLogin() && (with_.tutorial.m_SlotFarm != 0 || with_.tutorial.m_Tutorial)) return;
  m_IdSelect = p_Pen;
  f_OpenParentBar();
}

void Breeding_Station::f_ChangeParentTapped(int p_Pen) {
  // Tells `f_SelectMob` to treat the choice as an addition or exchange and to return parents,
  // instead of stocking an empty pen.
  m_ChangeParent = true;
  m_IdSelect = p_Pen;
  f_OpenParentBar();
  f_DisplayeParent();
}

// The panel's state is tested too, because hiding it by any way other than `f_CloseTabSelectType`
// leaves `m_ChangeParent` set.
bool Breeding_Station::f_ParentBarFromChange() const { return m_ChangeParent && m_TabSelectTypeMob->active(); }

void Breeding_Station::f_CloseTabSelectType() {
  m_TabSelectTypeMob->set_active(false);
  m_ChangeParent = false;
}

int Breeding_Station::f_ParentsHeld(int p_Kind) const { return with_.side.f_Amount(p_Kind, e_SideTypeItem::mob); }

void Breeding_Station::f_SubtractParent(int p_Kind) { with_.side.f_SubtractInventory(1, p_Kind, e_SideTypeItem::mob); }

// Kinds the player holds none of are hidden, so their buttons cannot be tapped.
void Breeding_Station::f_DisplayeParent() {
  for (auto& p : m_MobParent) {
    const int amount = f_ParentsHeld(p.m_Def.m_IDTypeMob);
    p.m_Button->set_active(amount > 0);
    p.m_AmountText->text = std::to_string(amount);
  }
}

// The side inventory needs the item's definition, so it is looked up by type and id; a kind
// without one returns nothing.
void Breeding_Station::f_GiveBack(int p_Kind, int p_Amount) {
  if (p_Amount <= 0) return;
  for (const SideItem_Scriptable& def : with_.player.m_SideItem)
    if (def.m_Type == e_SideTypeItem::mob && def.m_ItemId == p_Kind)
      with_.side.f_AddSideItem(def, p_Amount, e_SideTypeItem::mob);
}

// Handles three cases: stocking an empty pen, adding a parent of the same kind, and exchanging the
// kind. Swapping 3 parents of one kind for another returns those 3, and the pen starts again with
// 1 of the new kind.
void Breeding_Station::f_SelectMob(int p_Index, const std::string& p_Image, const std::string& p_Name, int p_SpawnTime) {
  f_DisplayeParent();
  if (m_IdSelect < 0 || m_IdSelect >= static_cast<int>(m_Breeding.size())) return;
  BreedingGameObject& pen = *m_Breeding[m_IdSelect];
  if (m_ChangeParent) {
    if (pen.m_TypeMob == p_Index) {
      // One more parent of the same kind; a full pen gives the chosen one back.
      if (pen.m_StackMob < kMaxParents) pen.m_StackMob += 1;
      else f_GiveBack(pen.m_PreTypemob, 1);
      f_CloseTabSelectType();
      waitSave(0.3f);
      return;
    }
    // Must come before `f_SetParent`, which overwrites both the previous kind and the number of
    // parents.
    f_GiveBack(pen.m_PreTypemob, pen.m_StackMob);
  }
  pen.f_SetParent(p_Index, p_Name, p_SpawnTime, p_Image);
  f_CloseTabSelectType();
  with_.tutorial.m_SlotFarm -= 1;
  f_PlaySound("click4");
  f_DisplayeParent();
  waitSave(0.3f);
  f_Show(m_IdSelect);
}

// The buttons follow at the next `f_Show`, which runs every frame.
void Breeding_Station::f_ActivedChange() { m_IsChange = !m_IsChange; }

// ---------------------------------------------------------------- loot and saving

void Breeding_Station::f_AddDict(const std::string& p_Name, int p_Amount) { m_TempItemDrop[p_Name] += p_Amount; }

void Breeding_Station::f_DropItem(int p_Pen) {
  engine::Widget* w = f_PenWidget(p_Pen);
  // The position is read now and passed by value, so the routine does not depend on the widget
  // after its wait.
  area_.routines().start(f_DropRoutine(w ? w->world_position() : engine::Vec2{}));
}

engine::Routine Breeding_Station::f_DropRoutine(engine::Vec2 p_Position) {
  co_await engine::wait(0.1f);
  f_HandOutDrops(p_Position);
}

void Breeding_Station::f_HandOutDrops(engine::Vec2 p_Position) {
  // Quick taps start several routines, and the first one to run hands out everything gathered so
  // far. The later ones find the map empty and stop here.
  if (m_TempItemDrop.empty()) return;
  for (const auto& [name, amount] : m_TempItemDrop) {
    with_.game.f_ItemDrops(p_Position, name, e_Goaltype::Mob, amount, 1);
    area::event_score(with_.events, "5", amount);
  }
  with_.game.t_Breed = 1;
  m_TempItemDrop.clear();
}

// The pending flag lets `f_Flush` do the save if the area ends before the wait is over. Each call
// starts its own routine, so calls close together save more than once.
void Breeding_Station::waitSave(float p_Seconds) {
  save_pending_ = true;
  area_.routines().start(f_SaveAfter(p_Seconds));
}

engine::Routine Breeding_Station::f_SaveAfter(float p_Seconds) {
  co_await engine::wait(p_Seconds);
  f_SaveNow();
}

void Breeding_Station::f_SaveNow() {
  // Clearing the flag here keeps the flush from repeating a save that has been made.
  save_pending_ = false;
  with_.saves.f_SaveBreeding();
  with_.saves.f_SaveMarket();
}

// The records are brought up to date first, so a pending save stores the current pens, and the
// loot is handed out before that save. Without a tapped pen, the drops use a default position.
void Breeding_Station::f_Flush() {
  const float clock = f_GameClock();
  for (auto& pen : m_Breeding) pen->f_WriteRecord(clock);
  f_HandOutDrops({});
  if (save_pending_) f_SaveNow();
}

void Breeding_Station::f_SaveBreeding() { with_.saves.f_SaveBreeding(); }

void Breeding_Station::f_UseSkill(const std::string& p_SkillID) { with_.activities.m_Skills->f_UseSkill(p_SkillID); }

void Breeding_Station::f_AdsCallBack() {
  // The wait belongs to the area, so leaving within the second cancels the bonus.
  area_.after(1.0f, [this] {
    for (auto& pen : m_Breeding) pen->f_AdsSpeed();
  });
}

void Breeding_Station::f_EndDoubleProgress() {
  area_.after(1.0f, [this] { with_.player.m_IsDoubleProgressMobs = false; });
}

// ---------------------------------------------------------------- BreedingHost

float Breeding_Station::f_GameClock() const { return with_.player.m_CurrTime; }

bool Breeding_Station::f_FirstLogin() const { return with_.player.m_FirstLogin; }

bool Breeding_Station::f_DoubleProgress() const { return with_.player.m_IsDoubleProgressMobs; }

// Searches the parents built for the bar; a name that is not among them returns none, and the pen
// then keeps its recorded cycle length.
std::optional<int> Breeding_Station::f_SpawnTimer(const std::string& p_Name) const {
  for (const auto& p : m_MobParent)
    if (p.m_Def.m_NameID == p_Name) return p.m_Def.m_SpawnTimer;
  return std::nullopt;
}

bool Breeding_Station::f_PenEnergyOk() {
  Player_Data& pd = with_.player;
  // The check uses the same base cost of 5 that `f_SpendPenEnergy` passes on, so the two numbers
  // must change together.
  if (pd.m_CurrEnergy >= pd.f_ConsumeEnergy(5)) return true;
  engine_.device().vibrate();
  with_.game.f_AdsEnergyRunsOut();
  return false;
}

void Breeding_Station::f_SpendPenEnergy() { with_.game.f_SubtructEnergy(5); }

void Breeding_Station::f_Action(const std::string& p_Name) { breeding_.f_Action(p_Name, e_DamageType::NONE); }

// Index 4 is also the tool index this area gives its controller on entry.
int Breeding_Station::f_BreedingToolLevel() const { return with_.player.m_LevelTool[4]; }

int Breeding_Station::f_MiningToolLevel() const { return with_.player.m_LevelTool[0]; }

int Breeding_Station::f_RandomInt(int p_Min, int p_Max) { return engine_.random().range(p_Min, p_Max); }

void Breeding_Station::f_PlaySound(const std::string& p_Name) { engine_.audio().play(p_Name); }

void Breeding_Station::f_HammerTrigger(int p_Pen, const std::string& p_Trigger) {
  if (p_Pen < 0 || p_Pen >= static_cast<int>(pen_views_.size())) return;
  pen_views_[static_cast<size_t>(p_Pen)].hammer->set_trigger(p_Trigger);
}

// ---------------------------------------------------------------- widget lookups

engine::Widget* Breeding_Station::f_PenWidget(int p_Pen) const {
  // An id out of range yields null, which `f_DropItem` turns into a default position.
  if (p_Pen < 0 || p_Pen >= static_cast<int>(pen_views_.size())) return nullptr;
  return pen_views_[static_cast<size_t>(p_Pen)].pen;
}

engine::Button* Breeding_Station::f_ParentButton(int p_Kind) const {
  // The name must match the one given in `f_BuildParent`, which is made from the kind's id and not
  // its place in the list.
  return m_TabSelectTypeMob ? m_TabSelectTypeMob->find_as<engine::Button>("Parent" + std::to_string(p_Kind)) : nullptr;
}

}  // namespace game
