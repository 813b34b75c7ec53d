#pragma once
// The core's console verbs ("go AREA") and its fields of the `state` line.
namespace game {

class World;

void register_core_console(World& world);

}  // namespace game
