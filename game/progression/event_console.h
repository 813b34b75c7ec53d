#pragma once
// Console verbs of the community screens: event, board, campaign; the event fields of `state`.
namespace game {

class World;
class GlobalEventsManager;
class GlobalEventUI_Manager;
class API_Manager;
class CampaignUI_Manager;

void register_event_console(World& world, GlobalEventsManager& events, GlobalEventUI_Manager& texts, API_Manager& api);
void register_campaign_console(World& world, CampaignUI_Manager& campaigns, API_Manager& api);

}  // namespace game
