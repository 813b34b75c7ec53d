#pragma once
// The records of other subsystems that the save stores whole: inventory stacks, side
// stacks and quests.
#include "game/progression/quest_goal.h"
#include "game/items/inventory.h"
#include "game/items/side_inventory.h"
