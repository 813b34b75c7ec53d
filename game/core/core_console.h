#pragma once
// The core's console verbs ("go AREA") and its fields of the `state` line.
namespace game {

class World;
class Game_Manager;
class Player_Data;
class Screen;

// What the verbs and state fields read.
struct CoreConsole {
  Game_Manager& game;
  Player_Data& player;
  Screen& ui;
};

void register_core_console(World& world, CoreConsole c);

}  // namespace game
