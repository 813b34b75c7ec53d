/*
 * Drives a client through its text verbs and judges the outcome by comparing JSON snapshots of its
 * state. An entry is meant to run as setup, ready, act and, after a restart, check, with the
 * `before` snapshot taken between ready and act. The small helpers build on one another, from a
 * single checked verb up to an owned lot or pen with stock for it.
 */
#pragma once
// What a player does, as a table of actions for the end-to-end tests: how to get ready for
// each, the action itself and how a later session shows it kept.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/core/game_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/e2e/server_fixture.h"

namespace e2e {

using nlohmann::json;

// Sums over all slots with that name and gives 0 when there is none. The name is stored under a
// different key in the inventory than in the other lists. `state` is const, so `list` must exist
// in it: the lookup cannot add a missing key.
inline int held(const json& state, const char* list, const std::string& name) {
  int n = 0;
  for (const auto& s : state[list]) {
    const std::string key = std::string(list) == "inventory" ? "m_ItemName" : "m_NameId";
    if (s[key] == name) n += s["m_Amount"].get<int>();
  }
  return n;
}

struct Action {
  const char* name;
  std::function<void(Client&)> setup;  // not part of what is checked; saved before the action
  std::function<void(Client&)> ready;  // right before the action (nothing saved in between)
  std::function<void(Client&)> act;
  // The restarted session shows the action kept; `before` is the state just before it.
  std::function<void(const json& before, const json& after)> check;
};

// Every item held in the inventory.
inline int held_items(const json& state) {
  int n = 0;
  for (const auto& s : state["inventory"]) n += s["m_Amount"].get<int>();
  return n;
}

// ASSERT_TRUE leaves only this function, so the caller carries on after a refused verb. A test
// that must stop there has to look at HasFatalFailure itself.
inline void ok(Client& c, const std::string& verb, std::vector<std::string> args) {
  auto r = c.verb(verb, args);
  ASSERT_TRUE(r.ok) << verb << ": " << r.message;
}

inline void go(Client& c, const std::string& area) { ok(c, "go", {area}); }

// Goes to an area and waits for it to load.
inline void enter(Client& c, const std::string& area) {
  go(c, area);
  c.engine.run_for(1.5);
}

// Goods from these stalls land in side_inventory, which held_items does not count.
inline void buy_side(Client& c, const std::string& stall, const std::string& id, const std::string& amount) {
  enter(c, "Market");
  ok(c, "stall", {stall});
  ok(c, "buy", {id, amount});
}

// Shops first and ends in Farming, where planting comes next. Verbs number lots from 1 and the
// state from 0, so lot "1" is m_FarmField[0].
inline void own_lot_with_seeds(Client& c) {
  buy_side(c, "3", "1", "3");
  enter(c, "Farming");
  ok(c, "lot", {"1"});
}

// Ends in Breeding with two hens, so one is left after a parent is placed.
inline void own_pen_with_hens(Client& c) {
  buy_side(c, "4", "1", "2");
  enter(c, "Breeding");
  ok(c, "pen", {"1"});
}

// Fills the steps an action does not need; calling an empty std::function would throw.
inline void nothing(Client&) {}

// Built on the first call and kept until the program ends, so references to its entries stay
// valid.
inline const std::vector<Action>& actions() {
  static const std::vector<Action> table = {
      {"mine", [](Client& c) { enter(c, "Mining"); }, nothing,
       [](Client& c) {
         const int items = held_items(c.state());
         // Until something dropped and more energy is spent than comes back in the minutes
         // before the next start.
         const float energy = c.state()["m_CurrEnergy"].get<float>();
         // Both conditions must hold: an item more than at the start and at least 20 energy less.
         auto mined = [&] { return held_items(c.state()) > items && c.state()["m_CurrEnergy"].get<float>() <= energy - 20; };
         // At most 400 strikes of 0.4 seconds, 160 in all. The verb's result is ignored, so a
         // refused strike does not fail the action.
         for (int i = 0; i < 400 && !mined(); ++i) {
           c.verb("strike", {});
           c.engine.run_for(0.4);
         }
         ASSERT_TRUE(mined());
       },
       [](const json& before, const json& after) {
         EXPECT_GT(held_items(after), held_items(before));
         EXPECT_LT(after["m_CurrEnergy"].get<float>(), before["m_CurrEnergy"].get<float>());
       }},
      {"harvest",
       [](Client& c) {
         own_lot_with_seeds(c);
         ok(c, "plant", {"1", "1"});
         // The crop has to be ripe by the end of this wait, or the harvest in act is refused.
         c.engine.run_for(65);
       },
       nothing, [](Client& c) { ok(c, "harvest", {"1"}); },
       [](const json& before, const json& after) {
         EXPECT_GT(held(after, "inventory", "Radish"), held(before, "inventory", "Radish"));
         EXPECT_EQ(after["m_FarmField"][0]["m_Amount"], 0);
       }},
      {"buy a lot", [](Client& c) { enter(c, "Farming"); }, nothing, [](Client& c) { ok(c, "lot", {"1"}); },
       [](const json& before, const json& after) {
         EXPECT_EQ(after["m_FarmField"][0]["m_Lock"], false);
         EXPECT_LT(after["m_Receh"].get<int>(), before["m_Receh"].get<int>());
       }},
      {"plant", own_lot_with_seeds, nothing, [](Client& c) { ok(c, "plant", {"1", "1"}); },
       [](const json& before, const json& after) {
         EXPECT_EQ(after["m_FarmField"][0]["m_Planted"], true);
         EXPECT_EQ(after["m_FarmField"][0]["m_CropType"], 1);
         // Planting uses up exactly one seed.
         EXPECT_EQ(held(after, "side_inventory", "Radish Seed"), held(before, "side_inventory", "Radish Seed") - 1);
       }},
      {"buy a pen", [](Client& c) { enter(c, "Breeding"); }, nothing, [](Client& c) { ok(c, "pen", {"1"}); },
       [](const json& before, const json& after) {
         EXPECT_EQ(after["m_BreedingAmount"], 1);
         EXPECT_LT(after["m_Receh"].get<int>(), before["m_Receh"].get<int>());
       }},
      {"place a parent", own_pen_with_hens, nothing, [](Client& c) { ok(c, "parent", {"1", "1"}); },
       [](const json& before, const json& after) {
         EXPECT_EQ(after["m_BreedingField"][0]["m_MobType"], 1);
         EXPECT_EQ(held(after, "side_inventory", "Hen"), held(before, "side_inventory", "Hen") - 1);
       }},
      {"sell",
       [](Client& c) {
         // The ore is handed over directly, so selling does not depend on mining luck.
         ASSERT_TRUE(game::Game_Manager::m_Instance->f_ItemDrops({0, 0}, "Copper Ore", game::e_Goaltype::Mineral, 4, 1));
         enter(c, "Market");
         ok(c, "stall", {"0"});
       },
       nothing, [](Client& c) { ok(c, "sell", {"Copper Ore"}); },
       [](const json& before, const json& after) {
         EXPECT_LT(held(after, "inventory", "Copper Ore"), held(before, "inventory", "Copper Ore"));
         EXPECT_GT(after["m_Receh"].get<int>(), before["m_Receh"].get<int>());
       }},
      {"catch a fish",
       [](Client& c) {
         buy_side(c, "2", "1", "3");
         enter(c, "Fishing");
       },
       [](Client& c) {
         ok(c, "bait", {"1"});
         ok(c, "fish", {});
         // Up to 1800 frames, 30 seconds at 60 a second. Stepping by single frames stops on the
         // frame where the bite shows, so act can pull while it is still on.
         for (int i = 0; i < 60 * 30 && !c.state()["fishing"]["bite"].get<bool>(); ++i) c.engine.frame(1.0f / 60);
         ASSERT_TRUE(c.state()["fishing"]["bite"].get<bool>());
       },
       [](Client& c) { ok(c, "fish", {}); },
       [](const json& before, const json& after) {
         int fish = 0;
         // Counted by type and not by name, so whichever fish bites will do.
         for (const auto& s : after["inventory"]) fish += s["m_Type"] == 2 ? s["m_Amount"].get<int>() : 0;
         EXPECT_EQ(fish, 1) << after["inventory"].dump();
         // The bait is set in ready but still counted in `before`; the worm is gone only after the
         // catch.
         EXPECT_EQ(held(after, "side_inventory", "Earthworm"), held(before, "side_inventory", "Earthworm") - 1);
       }},
      {"use a bottle", nothing, nothing,
       [](Client&) { game::UI_Manager::m_Instance->m_BtnBottle[2]->click(); },
       [](const json& before, const json& after) {
         // Button 2 draws on slot 2 of the bottles.
         EXPECT_EQ(after["m_EnergyBottle"][2], before["m_EnergyBottle"][2].get<int>() - 1);
         EXPECT_EQ(after["m_IsunlimitedTime"], true);
       }},
  };
  return table;
}

}  // namespace e2e
