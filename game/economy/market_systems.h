#pragma once
// Wires the market into a session: the area scene "Market" (the street, the market screen
// and its buy page under the top-level widget "Market"), the interface's tab 8, the
// console verbs (stall, sell, buy) and the market fields of the `state` line.

#include <memory>

#include "engine/loop/connection.h"

namespace game {

class Player_Data;
class Inventory;
class World;
class SoundManager;
class UpgradeHome;
class UpgradeToolManager;
class AdScript;

class Market_Systems {
 public:
  Market_Systems(World& world, Player_Data& player, Inventory& inventory, UpgradeHome& home, UpgradeToolManager& tools,
                 SoundManager& sound, AdScript& ads);
  ~Market_Systems();
  Market_Systems(const Market_Systems&) = delete;
  Market_Systems& operator=(const Market_Systems&) = delete;

 private:
  engine::Connection tab_toggled_;  // opening the market tab
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // the scene asks whether we live
};

// The console verbs and state fields (market_console.cpp).
void register_market_console(World& world);

}  // namespace game
