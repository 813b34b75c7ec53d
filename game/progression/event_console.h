#pragma once
// Console verbs of the global event: event, board; the event fields of `state`.
namespace game {

class World;
class GlobalEventsManager;
class GlobalEventUI_Manager;
class API_Manager;

void register_event_console(World& world, GlobalEventsManager& events, GlobalEventUI_Manager& texts, API_Manager& api);

}  // namespace game
