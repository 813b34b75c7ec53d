#pragma once
// The frame an activity area is built on: its root widget, the routines and subscriptions
// that end with the area, the confirmation of buying its next lot or pen, and the speed-up
// button. The area owns one and keeps only its own logic:
//
//   AreaController area_{engine, with, {3, "Work"}, root};
//   area_.build_purchase(kLotPurchase, "Buy this lot?", owned, bought, accept_tapped, decline_tapped);
//   area_.start([this](float dt) { f_Update(dt); }, [this] { f_OnResume(); });
//
// Destroying it stops the routines, ends the subscriptions and takes the root's panels off
// the back-key list, in that order, after the area's own destructor has flushed what it
// holds; the area's scene (Area_Scene) then takes the root off the stage.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/ui/widget.h"
#include "game/activities/farming/area_services.h"
#include "game/activities/speed_up_ad.h"

namespace engine {
class Engine;
}

namespace game {

class AreaController {
 public:
  struct Setup {
    int tool;               // the area's tool index for the activity session
    const char* music;      // the area's music, recorded as the one to return to
  };

  // Enters the area: its tool, the loading screen hidden, its music; `root` is the area's
  // empty top-level widget.
  AreaController(engine::Engine& engine, const AreaCollaborators& with, const Setup& setup, engine::Widget& root);
  ~AreaController();
  AreaController(const AreaController&) = delete;
  AreaController& operator=(const AreaController&) = delete;

  engine::Widget& root() const { return root_; }
  engine::RoutineGroup& routines() { return routines_; }
  // Calls `update` every frame and `resumed` after each resume of the application (once
  // the session has applied the time away), while the area lives.
  void start(std::function<void(float)> update, std::function<void()> resumed);
  // Runs `then` after `seconds` of game time, unless the area ends first.
  void after(float seconds, std::function<void()> then);
  // Puts an open panel of the area on the back-key list (the area forgets them as it goes).
  void register_back(engine::Widget* panel);

  // The session's managers go before the area: its destructor leaves them alone.
  void forget_session() { session_gone_ = true; }

  // --- buying the next lot or pen
  // Builds the confirmation "Confirmation" under the root, titled by the "Labels" entry
  // `title_key`; its buttons call `accept` and
  // `decline`. `owned` counts what is owned now; `bought` completes the purchase once its
  // price is paid.
  const area::Confirmation& build_purchase(area::NextPurchase purchase, const std::string& title_key,
                                           std::function<int()> owned, std::function<void()> bought,
                                           std::function<void()> accept, std::function<void()> decline);
  // The price of the next one (an error when the master data has none).
  engine::Result<int> next_price() const;
  // Shows the confirmation with the price of the next one (registered for the back key)
  // and returns that price (an error when the master data has none).
  engine::Result<int> open_purchase();
  // Pays `price` in the currency of the next one (the completion runs on payment; a missing
  // price pays nothing) and hides the confirmation.
  void accept_purchase(const engine::Result<int>& price);
  // Hides the confirmation with the click sound.
  void decline_purchase();

  // --- speed-up advertisement (see SpeedUpAd)
  engine::Button& build_speed_up(SpeedUpAd::Setup setup, std::function<bool()> tutorial,
                                 std::function<void()> speed_up);
  // The area started: the speed-up advertisement's mascot comes in when it is loaded.
  void start_speed_up();

 private:
  // Takes the root's panels out of the back-key list.
  void forget_back();

  engine::Engine& engine_;
  AreaCollaborators with_;
  engine::Widget& root_;
  engine::RoutineGroup routines_;
  engine::Connection update_, resume_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::optional<area::NextPurchase> purchase_;
  area::Confirmation confirmation_{};
  std::function<int()> owned_;
  std::function<void()> bought_;
  std::unique_ptr<SpeedUpAd> speed_up_;
  bool session_gone_ = false;
};

}  // namespace game
