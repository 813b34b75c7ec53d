/*
 * Carries what an activity area needs around its own logic: entry set-up, timed callbacks, the
 * purchase confirmation and the speed-up button. A purchase is described once in `build_purchase`,
 * then `open_purchase` shows the current price and `accept_purchase` pays it, using the stored
 * `owned_` and `bought_` callbacks. The update and resume connections and the routine group are
 * members, so callbacks into the area end with it.
 */
#include "game/activities/area_controller.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/activities/activity_session.h"
#include "game/activities/activity_systems.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/music_player.h"
#include "game/core/screen.h"

namespace game {

namespace {

// The parameters are taken by value so that they live in the coroutine's frame; references could
// dangle once the caller has returned and the wait is still running.
engine::Routine wait_then(float p_Seconds, std::function<void()> p_Then) {
  co_await engine::wait(p_Seconds);
  p_Then();
}

}  // namespace

AreaController::AreaController(engine::Engine& engine, const AreaCollaborators& with, const Setup& setup,
                               engine::Widget& root)
    : engine_(engine), with_(with), root_(root), routines_(engine.loop()) {
  with_.activities.m_Session->f_InitTool(setup.tool);
  with_.ui.f_HideLoadingScreen();
  with_.sound.f_PlayBGM(setup.music);
  with_.ui.m_PreBGM = setup.music;
}

// Everything that can call back into the area is ended first. `forget_back` comes last and still
// needs the root widget, which the scene detaches only after its controller is gone.
AreaController::~AreaController() {
  speed_up_.reset();
  routines_.stop_all();
  update_.reset();
  resume_.reset();
  forget_back();
}

void AreaController::forget_back() {
  // Once the session is gone, `with_.game` must not be touched any more.
  if (session_gone_) return;
  // Walks from each listed widget up through its parents and drops it if the chain reaches
  // `root_`, so nested panels go too and panels outside this area stay.
  std::erase_if(with_.game.m_Previously, [this](engine::Widget* w) {
    for (const engine::Widget* p = w; p; p = p->parent())
      if (p == &root_) return true;
    return false;
  });
}

void AreaController::start(std::function<void(float)> update, std::function<void()> resumed) {
  update_ = engine_.loop().on_update(std::move(update));
  resume_ = area::on_resume(engine_, alive_, std::move(resumed));
}

void AreaController::after(float seconds, std::function<void()> then) {
  routines_.start(wait_then(seconds, std::move(then)));
}

void AreaController::register_back(engine::Widget* panel) { with_.game.f_ESC(panel); }

// Must run before the other purchase methods: `next_price` dereferences `purchase_` and calls
// `owned_`. The returned reference is to a member, so it lasts as long as the controller.
const area::Confirmation& AreaController::build_purchase(area::NextPurchase purchase, const std::string& title_key,
                                                         std::function<int()> owned, std::function<void()> bought,
                                                         std::function<void()> accept, std::function<void()> decline) {
  purchase_ = purchase;
  owned_ = std::move(owned);
  bought_ = std::move(bought);
  confirmation_ = area::build_confirmation(engine_.strings(), root_, title_key, std::move(accept), std::move(decline));
  return confirmation_;
}

engine::Result<int> AreaController::next_price() const {
  return area::master_price(with_.inventory, with_.server_prices, purchase_->price_key(owned_()));
}

// The count is taken afresh at each opening, so the price and currency shown follow what is owned
// at that moment.
engine::Result<int> AreaController::open_purchase() {
  confirmation_.panel->set_active(true);
  register_back(confirmation_.panel);
  const int owned = owned_();
  engine::Result<int> price = next_price();
  purchase_->show(owned, price, *confirmation_.price, *confirmation_.accept, *confirmation_.currency);
  return price;
}

// An error or a negative price spends nothing and never runs `bought_`, but the panel still
// closes. The currency is chosen from the count owned at acceptance, before the purchase raises
// it.
void AreaController::accept_purchase(const engine::Result<int>& price) {
  if (price && *price >= 0) {
    if (purchase_->in_rupy(owned_())) with_.currency.f_SpendRupy(*price, bought_);
    else with_.currency.f_SpendReceh(*price, bought_);
  }
  confirmation_.panel->set_active(false);
}

void AreaController::decline_purchase() {
  confirmation_.panel->set_active(false);
  engine_.audio().play("click4");
}

engine::Button& AreaController::build_speed_up(SpeedUpAd::Setup setup, std::function<bool()> tutorial,
                                               std::function<void()> speed_up) {
  speed_up_ = std::make_unique<SpeedUpAd>(engine_, with_.ads, root_, setup, std::move(tutorial), std::move(speed_up));
  return speed_up_->button();
}

// Does nothing for an area that never called `build_speed_up`.
void AreaController::start_speed_up() {
  if (speed_up_) speed_up_->f_Start();
}

}  // namespace game
