/*
 * Drives the farm and breeding areas from console verbs by tapping the same widgets a player
 * would, then reading the resulting state to word the answer. Each verb turns its text argument
 * into a lot or pen of the open area, taps, and compares the state after the tap with what it
 * expected, so the game's own rules decide whether anything happens. At session start,
 * register_farming loads both content files, tops up the player's records, registers the two
 * scenes, and adds the verbs and the state fields. The verbs work only while the matching scene is
 * loaded, since they reach the area through its manager's m_Area.
 */
#include "game/activities/farming/farm_console.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/activities/activity_systems.h"
#include "game/activities/area_scene.h"
#include "game/activities/breeding/breeding_station.h"
#include "game/activities/breeding_manager.h"
#include "game/activities/farming/crops_manager.h"
#include "game/activities/farming_manager.h"
#include "game/core/player_data.h"
#include "game/items/item_names.h"
#include "game/persistence/save_records.h"
#include "game/verbs.h"
#include "game/world.h"

namespace game {

namespace {

using verbs::number;

using VerbResult = World::VerbResult;

// What the verbs act on: the farm and breeding station on screen, through their managers.
struct Areas {
  // References only: copies of this struct held by the verbs still read the live session objects,
  // which therefore have to outlive the verbs.
  engine::Engine& engine;
  const Farming_Manager& farming;
  const Breeding_Manager& breeding;
  const Player_Data& player;
};

constexpr int kFarmingScene = 4;   // e_Activities::Farming
constexpr int kBreedingScene = 5;  // e_Activities::Breeding

// The lot (1-based on the console) of the open farm, or an error.
Crops_GameObject* lot_arg(const Areas& a, const std::string& text, VerbResult& error) {
  // Returns null with error filled in when the farm is closed or the number is out of range. With
  // 12 lots, "12" gives index 11, while "0", "13" and text that is no number are refused.
  engine::Engine& e = a.engine;
  Crops_Manager* farm = a.farming.m_Area;
  if (!farm) {
    error = verbs::refuse(e, "FarmClosed");
    return nullptr;
  }
  auto n = number(text);
  if (!n || *n < 1 || *n > static_cast<int>(farm->Crops_GameObjec.size())) {
    error = verbs::refuse(e, "NoLot", {{"p", text}, {"p1", std::to_string(farm->Crops_GameObjec.size())}});
    return nullptr;
  }
  return farm->Crops_GameObjec[*n - 1].get();
}

// Works like lot_arg, for the pens of the open breeding station: the console counts from 1, the
// list from 0, and null means that error holds the answer.
BreedingGameObject* pen_arg(const Areas& a, const std::string& text, VerbResult& error) {
  engine::Engine& e = a.engine;
  Breeding_Station* station = a.breeding.m_Area;
  if (!station) {
    error = verbs::refuse(e, "BreedingClosed");
    return nullptr;
  }
  auto n = number(text);
  if (!n || *n < 1 || *n > static_cast<int>(station->m_Breeding.size())) {
    error = verbs::refuse(e, "NoPen", {{"p", text}, {"p1", std::to_string(station->m_Breeding.size())}});
    return nullptr;
  }
  return station->m_Breeding[*n - 1].get();
}

// Taps the first slot of the lot that can be tapped (opens the seed bar on an empty lot).
bool tap_lot(engine::Engine& e, Crops_Manager& farm, const Crops_GameObject& lot) {
  // Stops at the first slot that accepts the tap, so a call taps one slot at most. False means
  // that no slot of the lot could be tapped.
  for (int s = 0; s < Crops_GameObject::kSlots; ++s)
    if (verbs::tap(e, farm.f_SlotButton(lot.m_IdCrops, s))) return true;
  return false;
}

// A locked lot goes through the purchase dialog, an unlocked one gets a single tap. Success is
// read from the lot and the seed bar afterwards, not from the taps.
VerbResult verb_lot(const Areas& a, const verbs::Args& args) {
  engine::Engine& e = a.engine;
  VerbResult error;
  Crops_GameObject* lot = lot_arg(a, args.text(0), error);
  if (!lot) return error;
  Crops_Manager& farm = *a.farming.m_Area;
  if (lot->m_Locked) {
    verbs::tap(e, farm.f_LotWidget(lot->m_IdCrops)->child("Lock"));
    if (!farm.m_ConfirmationCrops->active()) return verbs::refuse(e, "LotNotForSale", {{"p", args.text(0)}});
    // The price is copied out of the dialog before the accept button is tapped, because both the
    // success and the failure message need the text that was on offer.
    const std::string price = farm.m_TextPriice->text + " " + farm.m_CurrencyImage->sprite;
    verbs::tap(e, farm.m_AccBtn);
    // Accepting may still fail, so the lock itself tells whether the purchase went through.
    if (lot->m_Locked) return verbs::refuse(e, "LotNotBought", {{"p", args.text(0)}, {"p1", price}});
    return verbs::said(e, "LotBought", {{"p", args.text(0)}, {"p1", price}});
  }
  // With no slot to tap, the lot is reported as growing. Otherwise an open seed bar shows that the
  // tapped lot was empty.
  if (!tap_lot(e, farm, *lot)) return verbs::said(e, "LotGrowing", {{"p", args.text(0)}});
  if (farm.m_Seedbar->active()) return verbs::said(e, "LotEmpty", {{"p", args.text(0)}});
  return verbs::said(e, "LotTapped", {{"p", args.text(0)}});
}

// Gets the seed bar open for the wanted lot, then taps the seed's button. If the bar is already
// open for this lot, it goes straight to the seed.
VerbResult verb_plant(const Areas& a, const verbs::Args& args) {
  engine::Engine& e = a.engine;
  VerbResult error;
  Crops_GameObject* lot = lot_arg(a, args.text(1), error);
  if (!lot) return error;
  Crops_Manager& farm = *a.farming.m_Area;
  auto seed = number(args.text(0));
  if (!seed) return verbs::refuse(e, "NoSeed", {{"p", args.text(0)}});
  if (lot->m_Locked) return verbs::refuse(e, "LotLocked", {{"p", args.text(1)}});
  engine::Widget* close = farm.m_Seedbar->child("Close");
  // The seed bar open for another lot is closed first, as a player does.
  if (farm.m_Seedbar->active() && farm.m_IndexIdCrops != lot->m_IdCrops) verbs::tap(e, close);
  if (!farm.m_Seedbar->active()) {
    // Either a plant count above 0 or the planted flag marks the lot as occupied. An occupied lot
    // needs its replace button, and change mode is tapped only when it is off, as another tap
    // would toggle it.
    if (lot->m_SizePlant > 0 || lot->m_Planted) {
      // Replacing a crop goes through change mode and the lot's replace button.
      if (!farm.m_IsChange) verbs::tap(e, e.stage().find("Farming/ChangeMode"));
      verbs::tap(e, farm.f_LotWidget(lot->m_IdCrops)->child("Replace"));
    } else {
      tap_lot(e, farm, *lot);
    }
  }
  // None of the taps above is checked by itself. This test catches them all: the bar must be open,
  // and for this lot, or the seed would land elsewhere.
  if (!farm.m_Seedbar->active() || farm.m_IndexIdCrops != lot->m_IdCrops)
    return verbs::refuse(e, "SeedBarClosed", {{"p", args.text(1)}});
  // A seed button that can't be tapped counts as an unknown seed. The bar is closed again so that
  // the refused command leaves no dialog behind.
  if (!verbs::tap(e, farm.f_SeedButton(*seed))) {
    verbs::tap(e, close);
    return verbs::refuse(e, "NoSeed", {{"p", args.text(0)}});
  }
  return verbs::said(e, "Planted", {{"p", args.text(0)}, {"p1", args.text(1)}});
}

// Taps the ripe slots in order and stops early when a tap shows that energy has run out.
VerbResult verb_harvest(const Areas& a, const verbs::Args& args) {
  engine::Engine& e = a.engine;
  VerbResult error;
  Crops_GameObject* lot = lot_arg(a, args.text(0), error);
  if (!lot) return error;
  Crops_Manager& farm = *a.farming.m_Area;
  if (lot->m_SizePlant <= 0) return verbs::refuse(e, "NothingRipe", {{"p", args.text(0)}});
  int taps = 0;
  for (int s = 0; s < Crops_GameObject::kSlots; ++s) {
    const ID_Crops& slot = lot->m_CropsSlot[s];
    // The plant count is read again on each pass, since a tap can change the lot while the loop
    // runs.
    if (!slot.m_Ripe || !slot.m_IsDone || lot->m_SizePlant <= 0) continue;
    const float energy = a.player.m_CurrEnergy;
    if (!verbs::tap(e, farm.f_SlotButton(lot->m_IdCrops, s))) continue;
    ++taps;
    // slot is a reference, so this sees its state after the tap. Still ripe with unchanged energy
    // means the harvest was refused, except in the first login or unlimited time, where unchanged
    // energy proves nothing. The refused tap is already counted: if the third fails, taps is 3 and
    // 2 harvests are reported.
    if (slot.m_Ripe && a.player.m_CurrEnergy == energy && !a.player.m_FirstLogin && !a.player.m_IsunlimitedTime)
      return taps > 1 ? verbs::said(e, e.strings().counted("Console", "OutOfEnergyAfter", taps - 1).c_str(),
                                    {{"p", std::to_string(taps - 1)}})
                      : verbs::refuse(e, "NoEnergy");
  }
  if (taps == 0) return verbs::refuse(e, "NothingRipe", {{"p", args.text(0)}});
  return verbs::said(e, e.strings().counted("Console", "Harvested", taps).c_str(),
                     {{"p", std::to_string(taps)}, {"p1", args.text(0)}});
}

// Follows verb_lot: a locked pen goes through the purchase dialog and its lock is checked again
// afterwards, an unlocked pen is tapped once.
VerbResult verb_pen(const Areas& a, const verbs::Args& args) {
  engine::Engine& e = a.engine;
  VerbResult error;
  BreedingGameObject* pen = pen_arg(a, args.text(0), error);
  if (!pen) return error;
  Breeding_Station& station = *a.breeding.m_Area;
  engine::Widget* w = station.f_PenWidget(pen->m_ID);
  if (pen->m_Locked) {
    verbs::tap(e, w->child("Pen"));
    if (!station.m_TabConfirmation->active()) return verbs::refuse(e, "PenNotForSale", {{"p", args.text(0)}});
    const std::string price = station.m_TextPrice->text + " " + station.m_CurrencyImage->sprite;
    verbs::tap(e, station.m_AccBtn);
    if (pen->m_Locked) return verbs::refuse(e, "PenNotBought", {{"p", args.text(0)}, {"p1", price}});
    return verbs::said(e, "PenBought", {{"p", args.text(0)}, {"p1", price}});
  }
  // What was collected is the drop in m_MobSize across the tap: from 5 to 2 reports 3. An
  // unchanged size reports that nothing was collected.
  const int before = pen->m_MobSize;
  verbs::tap(e, w->child("Pen"));
  if (pen->m_TypeMob == 0) return verbs::said(e, "PenEmpty", {{"p", args.text(0)}});
  if (pen->m_MobSize < before)
    return verbs::said(e, "Collected", {{"p", std::to_string(before - pen->m_MobSize)}, {"p1", args.text(0)}});
  return verbs::said(e, "NothingCollected", {{"p", args.text(0)}, {"p1", std::to_string(pen->m_MobSize)}});
}

// Opens the parent selection for the pen, taps the wanted kind and reports what the pen holds
// afterwards.
VerbResult verb_parent(const Areas& a, const verbs::Args& args) {
  engine::Engine& e = a.engine;
  VerbResult error;
  BreedingGameObject* pen = pen_arg(a, args.text(1), error);
  if (!pen) return error;
  Breeding_Station& station = *a.breeding.m_Area;
  auto kind = number(args.text(0));
  if (!kind) return verbs::refuse(e, "NoParent", {{"p", args.text(0)}});
  if (pen->m_Locked) return verbs::refuse(e, "PenLocked", {{"p", args.text(1)}});
  engine::Widget* w = station.f_PenWidget(pen->m_ID);
  if (pen->m_TypeMob == 0) {
    verbs::tap(e, w->child("Pen"));
  } else {
    // Changing the parent goes through change mode and the pen's change button.
    engine::Widget* mode = e.stage().find("Breeding/ChangeMode");
    // Change mode is put back as it was found: it is tapped off again only if this verb turned it
    // on.
    const bool was_on = station.m_IsChange;
    if (!was_on) verbs::tap(e, mode);
    verbs::tap(e, w->child("Change"));
    if (!was_on) verbs::tap(e, mode);
  }
  if (!station.m_TabSelectTypeMob->active()) return verbs::refuse(e, "ParentBarClosed", {{"p", args.text(1)}});
  // Taken before the parent is tapped, so that an unchanged stack can be recognised below.
  const int stack = pen->m_StackMob;
  if (!verbs::tap(e, station.f_ParentButton(*kind))) {
    verbs::tap(e, station.m_TabSelectTypeMob->child("Close"));
    return verbs::refuse(e, "NoParent", {{"p", args.text(0)}});
  }
  // The tap went through but added nothing: same kind, same stack, and the stack already at
  // kMaxParents. The answer then says that the pen is full.
  if (pen->m_TypeMob == *kind && pen->m_StackMob == stack && stack >= Breeding_Station::kMaxParents)
    return verbs::said(e, "PenFull", {{"p", args.text(1)}, {"p1", std::to_string(Breeding_Station::kMaxParents)}});
  return verbs::said(e, "PenHolds", {{"p", args.text(1)},
                                     {"p1", f_ItemName(e.strings(), pen->m_NodeName)},
                                     {"p2", std::to_string(pen->m_StackMob)}});
}

}  // namespace

// Both content files are read here, so bad data raises its error at registration and not when a
// scene first opens.
void register_farming(World& world, const AreaCollaborators& with) {
  engine::Engine& engine = world.engine();
  auto farm = std::make_shared<FarmDefinition>(FarmDefinition::load(engine.content()));
  auto breeding = std::make_shared<BreedingDefinition>(BreedingDefinition::load(engine.content()));
  // Gives the player a record for each lot and pen before a scene can be built on them.
  f_FillFarmFields(with.player.m_FarmField, farm->lots);
  f_FillBreedingFields(with.player.m_BreedingField, breeding->pens);
  // The scene factory runs after this function has returned, so it holds its own copy of with and
  // shares ownership of the definition. The breeding factory does the same.
  engine.scenes().register_scene(
      "Farming", kFarmingScene, [&engine, with, farm]() -> std::unique_ptr<engine::SceneContents> {
        return std::make_unique<Area_Scene<Crops_Manager>>(engine, "Farming", with, *farm);
      });
  engine.scenes().register_scene(
      "Breeding", kBreedingScene, [&engine, with, breeding]() -> std::unique_ptr<engine::SceneContents> {
        return std::make_unique<Area_Scene<Breeding_Station>>(engine, "Breeding", with, *breeding);
      });

  using verbs::Type;
  // Both managers are dereferenced here, so they must exist before this call. Their m_Area is read
  // anew by each verb and may still be null now.
  const Areas areas{engine, *with.activities.m_Farming, *with.activities.m_Breeding, with.player};
  // Stores the plain verb function together with a copy of areas, so each verb has the common
  // signature without knowing about World.
  auto add = [&world, areas](std::string name, std::vector<verbs::Param> params, std::string help,
                             VerbResult (*run)(const Areas&, const verbs::Args&)) {
    world.add_verb({std::move(name), std::move(params), std::move(help),
                    [areas, run](const verbs::Args& a) { return run(areas, a); }});
  };
  add("lot", {{"N", Type::Int}}, "buy lot N, or tap it (an empty lot opens the seed bar)", verb_lot);
  add("plant", {{"SEED_ID", Type::Int}, {"LOT", Type::Int}}, "plant a seed from the side inventory on a lot",
      verb_plant);
  add("harvest", {{"LOT", Type::Int}}, "tap the ripe slots of a lot with the sickle", verb_harvest);
  add("pen", {{"N", Type::Int}}, "buy pen N, or tap it (collects what it bred)", verb_pen);
  add("parent", {{"MOB_ID", Type::Int}, {"PEN", Type::Int}}, "place a parent creature in a pen", verb_parent);

  // The records are turned into JSON on each call, so the state line shows current values. Both
  // objects are merged into one flat object, where a repeated key would overwrite the earlier one.
  world.add_state([&pd = with.player](nlohmann::ordered_json& s) {
    const auto farm_json = nlohmann::ordered_json::parse(f_ToJson(SavaFarm{pd.m_FarmField, pd.m_FarmAmount}));
    const auto breed_json =
        nlohmann::ordered_json::parse(f_ToJson(SavaBreeding{pd.m_BreedingField, pd.m_BreedingAmount}));
    for (const auto* j : {&farm_json, &breed_json})
      for (const auto& [key, value] : j->items()) s[key] = value;
  }, {"m_FarmField", "m_FarmAmount", "m_SaveTime", "m_BreedingField", "m_BreedingAmount"});
}

}  // namespace game
