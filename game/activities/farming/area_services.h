#pragma once
// What the farm and breeding areas share: the managers of the session they use, the
// purchase confirmation of their next lot or pen and its master-data price, and the
// running event's score.
#include <functional>
#include <memory>
#include <string>

#include "engine/base/result.h"
#include "engine/loop/connection.h"
#include "game/items/definitions.h"

namespace engine {
class Engine;
class Widget;
class Text;
class Button;
class Image;
class Panel;
class Strings;
}  // namespace engine

namespace game {

class Activity_Systems;
class RewardedAds;
class Currency_Manager;
class Event_Scores;
class Game_Manager;
class Inventory;
class Player_Data;
class SaveManager;
class Side_Inventory;
class MusicPlayer;
class TutorialGuide;
class Screen;

// The managers the farm and breeding areas use, all built before the areas' scenes load.
struct AreaCollaborators {
  Game_Manager& game;
  Player_Data& player;
  Inventory& inventory;
  Side_Inventory& side;
  SaveManager& saves;
  Event_Scores& events;
  const MasterDataDictionarry& server_prices;  // the server's master data
  Currency_Manager& currency;
  Screen& ui;
  MusicPlayer& sound;
  Activity_Systems& activities;
  TutorialGuide& tutorial;  // holds the counter of lots and pens the first login lets the player take
  RewardedAds& ads;
};

namespace area {

// Runs `resumed` after each resume of the application, once the session has applied the
// time away (on the next pass of the main-thread queue), while `alive` lives.
engine::Connection on_resume(engine::Engine& engine, std::weak_ptr<bool> alive, std::function<void()> resumed);
// The master-data price of a key ("FL3", "BL1"): the price table the inventory is bound
// to, else the server's master data; an error (and a log line) when missing.
engine::Result<int> master_price(const Inventory& inventory, const MasterDataDictionarry& server_prices,
                                 const std::string& key);
// Sends the amount to the running event when its id equals `event_id`.
void event_score(Event_Scores& events, const std::string& event_id, int amount);

// Buying the next lot or pen: its price is the master-data entry `prefix` + (owned + 1),
// paid in Receh while fewer than `rupy_from` are owned and in Rupy from then on.
struct Confirmation {
  engine::Panel* panel;  // hidden
  engine::Text* price;
  engine::Image* currency;
  engine::Button* accept;
};
// Builds the purchase confirmation "Confirmation" under `root`: the title (an entry of the
// "Labels" table), price, currency, "Buy" and "Cancel".
Confirmation build_confirmation(const engine::Strings& strings, engine::Widget& root, const std::string& title_key,
                                std::function<void()> accept, std::function<void()> decline);
struct NextPurchase {
  const char* prefix;
  int rupy_from;
  std::string price_key(int owned) const { return prefix + std::to_string(owned + 1); }
  bool in_rupy(int owned) const { return owned >= rupy_from; }
  // Fills the confirmation: the price ("-" when missing), the usable accept button and
  // the currency's picture.
  void show(int owned, const engine::Result<int>& price, engine::Text& price_text, engine::Button& accept,
            engine::Image& currency) const;
};

}  // namespace area
}  // namespace game
