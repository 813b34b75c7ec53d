#pragma once
// Console verbs and state of the advertisements and the other device services.

namespace game {

class AdScript;
class DailyPanel;
class MobileNotif;
class OfferwallManager;
class Review_Manager;
class Screen;
class World;

void register_monetisation_console(World& world, AdScript& ads, MobileNotif& notifications, DailyPanel& daily,
                                   Screen& ui);
void register_offerwall_console(World& world, OfferwallManager& offerwall);
void register_review_console(World& world, Review_Manager& review);

}  // namespace game
