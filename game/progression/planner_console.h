#pragma once
// Console verbs of the planner (planner, claim N, group NAME, track NAME) and the quest
// fields of the `state` line.

namespace game {

class World;
class PlannerManager;
class Quest_Manager;
class Player_Data;
class QuestTracker;

void register_planner_console(World& world, PlannerManager& planner, QuestTracker& tracker, Quest_Manager& quests,
                              Player_Data& player);

}  // namespace game
