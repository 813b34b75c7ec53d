#pragma once
// Wires the farm and breeding areas into a session: their scenes ("Farming", "Breeding"),
// the starting lot and pen records, the console verbs (lot, plant, harvest, pen, parent)
// and the farm and breeding fields of the `state` line.

namespace game {

class World;
class SoundManager;
class AdScript;
class Tutorial_Manager;

// Reads the farm and breeding content (raises engine::ContentError on bad data). `ads` shows
// the areas' speed-up advertisements; the tutorial holds the counter of lots and pens it lets go.
void register_farming(World& world, SoundManager& sound, Tutorial_Manager& tutorial, AdScript& ads);

}  // namespace game
