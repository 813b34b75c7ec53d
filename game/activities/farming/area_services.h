#pragma once
// Session services shared by the farm and breeding areas: loading screen, music, back-key
// panels, prices, spending Receh or Rupy with the shortage pop-up, quest and event
// reports, attributes and the activity managers. Each does nothing when the manager it
// needs is absent.
#include <functional>
#include <memory>
#include <string>

#include "engine/base/result.h"
#include "engine/loop/connection.h"
#include "game/activities/activity_enums.h"
#include "game/progression/quest_goal.h"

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

class Activity_Manager;
class SoundManager;

namespace area {

void hide_loading();
// Runs `resumed` after each resume of the application, once the session has applied the
// time away (on the next pass of the main-thread queue), while `alive` lives.
engine::Connection on_resume(engine::Engine& engine, std::weak_ptr<bool> alive, std::function<void()> resumed);
// Takes the area's root widget out of the stage and out of the back-key list.
void remove_root(engine::Widget* root);
// Plays the area's music and records it as the music to return to.
void play_music(SoundManager& sound, const std::string& music);
void register_back(engine::Widget* panel);
// Forgets the area's panels in the back-key list (the area is going away).
void forget_back(const engine::Widget* root);
// The master-data price of a key ("FL3", "BL1"); an error (and a log line) when missing.
engine::Result<int> master_price(const std::string& key);
// The spending pattern of purchases: Receh is spent at once; Rupy through the server, the
// completion running only on its confirmation. Without enough of it, the shortage pop-up
// names the missing amount and nothing changes. Returns false when refused at once.
bool spend(int price, bool rupy, std::function<void()> completion);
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
  engine::Result<int> price(int owned) const;
  bool in_rupy(int owned) const { return owned >= rupy_from; }
  // Fills the confirmation: the price ("-" when missing), the usable accept button and
  // the currency's picture.
  void show(int owned, const engine::Result<int>& price, engine::Text& price_text, engine::Button& accept,
            engine::Image& currency) const;
};
void refresh_currency();
void report_quest(e_Goaltype type, float amount, const std::string& name);
// Sends the amount to the running event when its id equals `event_id`.
void event_score(const std::string& event_id, int amount);
int attribute(e_AttributeType type);
Activity_Manager* manager(e_MasteryType type);
// The id of the first skill of that activity's mastery (empty when none).
std::string first_skill_id(e_MasteryType type);

}  // namespace area
}  // namespace game
