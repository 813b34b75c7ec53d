#pragma once
// Console verbs of the settings panel: settings, set NAME VALUE, lang CODE; and the
// settings in the `state` line.
namespace game {

class World;
class Game_Setting;
class UI_Manager;

void register_settings_console(World& world, Game_Setting& settings, UI_Manager& ui);

}  // namespace game
