#pragma once
// The inventories' fields of the `state` line: the item stacks, the side items and the
// collection book's marks.

namespace game {

class World;
class Inventory;
class Side_Inventory;

void register_inventory_console(World& world, const Inventory& inventory, const Side_Inventory& side);

}  // namespace game
