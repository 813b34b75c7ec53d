#pragma once
// Wires the farm and breeding areas into a session: their scenes ("Farming", "Breeding"),
// the starting lot and pen records, the console verbs (lot, plant, harvest, pen, parent)
// and the farm and breeding fields of the `state` line.

namespace game {

class World;
struct AreaCollaborators;

// Reads the farm and breeding content (raises engine::ContentError on bad data). The areas
// are built with `with` each time their scene loads.
void register_farming(World& world, const AreaCollaborators& with);

}  // namespace game
