#pragma once
// Console verbs of the upgrades: build (the carpentry stall's build page and its button) and
// upgrade TOOL (the stall's tool or node page and the current step's button); the tool and
// node levels in `state`.

namespace game {

class World;
class UpgradeHome;
class UpgradeToolManager;
class Player_Data;
class Market_Systems;

void register_upgrade_console(World& world, UpgradeHome& home, UpgradeToolManager& tools, Player_Data& player,
                              const Market_Systems& market);

}  // namespace game
