#pragma once
// The tutorial's console verb `next` (a tap on the dialogue box) and its `state` fields.

namespace game {

class Game_Manager;
class World;
class Tutorial_Manager;

void register_tutorial_console(World& world, Tutorial_Manager& tutorial, const Game_Manager& game);

}  // namespace game
