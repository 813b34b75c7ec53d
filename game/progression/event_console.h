#pragma once
// Console verbs of the community screens: event, board, campaign; the event fields of `state`.
namespace game {

class World;
class GlobalEventsManager;
class GlobalEventUI_Manager;
class Server_Progress;
class CampaignUI_Manager;

void register_event_console(World& world, GlobalEventsManager& events, GlobalEventUI_Manager& texts, Server_Progress& api);
void register_campaign_console(World& world, CampaignUI_Manager& campaigns, Server_Progress& api);

}  // namespace game
