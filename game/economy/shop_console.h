#pragma once
// Console verbs of the premium shop: shop, buy-pack; the purchase flags of `state`.
namespace game {

class World;
class IAPShop;
class Game_Manager;
class Player_Data;

void register_shop_console(World& world, IAPShop& shop, Game_Manager& game, Player_Data& player);

}  // namespace game
