#pragma once
// The Rupy shop panel of the shop screen: rows of Receh, half an energy bar, luck bottles and
// material chests, each paid with Rupy. A row gives its goods only once the server confirmed
// the Rupy subtraction; one purchase waits for the server at a time.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/loop/connection.h"

namespace engine {
class Button;
class Content;
class Engine;
class Text;
class Widget;
}  // namespace engine

namespace game {

class Currency_Manager;
class Game_Manager;
class IAPShop;
class Inventory;
class Player_Data;
class SaveManager;
class Screen;
class Server_Currencies;

// What a row sells (content/shop/rupy_shop.json).
enum class e_RupyGoods { Receh, EnergyBottle, TripleLuck, QuadrupleLuck, CraftingChest, LegendaryChest };

struct c_RupyShopRow {
  e_RupyGoods m_Goods = e_RupyGoods::Receh;
  std::string m_TittleString, m_DesString;  // keys of the "RupyShop" locale table
  int m_Price = 0;                          // Rupy
  int m_Receh = 0;                          // Receh rows
  int m_Luck = 0;                           // luck rows: the luck level ...
  float m_LuckSeconds = 0;                  // ... and how long it holds
  std::vector<std::pair<std::string, int>> m_Items;  // chests: item name and amount
};

// content/shop/rupy_shop.json; raises engine::ContentError (an unknown kind, a chest item
// outside the catalogue).
std::vector<c_RupyShopRow> load_rupy_shop(const engine::Content& content, const Inventory& inventory);

class RupyShopPanel;

// One row of the panel.
class RupyShop {
 public:
  RupyShop(RupyShopPanel& p_Panel, c_RupyShopRow p_Row) : m_Row(std::move(p_Row)), panel_(p_Panel) {}
  void f_Receh();
  void f_EnergyBottle();
  void f_CraftingMaterialChest();
  void f_LegendaryCraftingMaterialChest();
  void f_TripleLuckBottle30Mins();
  void f_QuadrupleLuckBottle30Mins();
  // The operation of the row's goods (the row's button).
  void f_Tap();
  // Title, description, "$ price"; the button usable only while the Rupy cover the price.
  void f_Update(int p_Rupy, bool p_Waiting);

  const c_RupyShopRow m_Row;
  engine::Text *m_TittleText = nullptr, *m_DesText = nullptr, *m_PriceText = nullptr;
  engine::Button* m_Btn = nullptr;

 private:
  void f_Luck(const char* p_Log);
  void f_Chest(const char* p_Log);
  RupyShopPanel& panel_;
};

class RupyShopPanel {
 public:
  struct Collaborators {
    engine::Engine& engine;
    Game_Manager& game;
    Player_Data& player;
    Inventory& inventory;
    Currency_Manager& currency;
    SaveManager& saves;
    Server_Currencies& api;
    Screen& ui;
    IAPShop& shop;
  };
  RupyShopPanel(Collaborators c, std::vector<c_RupyShopRow> p_Rows);
  RupyShopPanel(const RupyShopPanel&) = delete;
  RupyShopPanel& operator=(const RupyShopPanel&) = delete;

  // How the last purchase ended, for the player and the console.
  enum class e_End { None, Waiting, Bought, Refused };
  e_End m_LastEnd = e_End::None;
  bool f_Waiting() const { return m_LastEnd == e_End::Waiting; }
  // Buys row `p_Row`: the Rupy go first; `p_Grant` runs on the server's confirmation only.
  void f_Buy(const RupyShop& p_Row, std::function<void()> p_Grant, const char* p_Log);

  engine::Widget* m_Panel = nullptr;
  std::vector<std::unique_ptr<RupyShop>> m_Rows;
  Collaborators c_;

 private:
  void f_Build(engine::Widget& p_UI);
  void f_BuildRow(engine::Widget& p_Parent, size_t p_Index);
  void f_Update();
  engine::Connection update_;
};

}  // namespace game
