#pragma once
// Console verbs of the premium shop: shop, buy-pack, offer, rupy-shop; the purchase flags of `state`.
namespace game {

class World;
class IAPShop;
class RupyShopPanel;
class Game_Manager;
class Player_Data;

void register_shop_console(World& world, IAPShop& shop, Game_Manager& game, Player_Data& player);
// rupy-shop N; the Rupy corner's last purchase and the luck in `state`.
void register_rupy_shop_console(World& world, RupyShopPanel& rows, IAPShop& shop, Game_Manager& game,
                                Player_Data& player);

}  // namespace game
