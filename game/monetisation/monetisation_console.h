#pragma once
// Console verbs and state of the advertisements and the other device services.

namespace game {

class AdScript;
class DailyPanel;
class UI_Manager;
class World;

void register_monetisation_console(World& world, AdScript& ads, DailyPanel& daily, UI_Manager& ui);

}  // namespace game
