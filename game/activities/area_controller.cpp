#include "game/activities/area_controller.h"

#include "engine/engine.h"
#include "game/activities/activity_session.h"

namespace game {

namespace {

engine::Routine wait_then(float p_Seconds, std::function<void()> p_Then) {
  co_await engine::wait(p_Seconds);
  p_Then();
}

}  // namespace

AreaController::AreaController(engine::Engine& engine, SoundManager& sound, const Setup& setup)
    : engine_(engine), routines_(engine.loop()) {
  if (Activity_Session* s = Activity_Session::m_Instance) s->f_InitTool(setup.tool);
  area::hide_loading();
  area::play_music(sound, setup.music);
  root_ = &engine_.stage().add<engine::Panel>(setup.root_name);
}

AreaController::~AreaController() {
  speed_up_.reset();
  routines_.stop_all();
  update_.reset();
  resume_.reset();
  area::remove_root(root_);
}

void AreaController::start(std::function<void(float)> update, std::function<void()> resumed) {
  update_ = engine_.loop().on_update(std::move(update));
  resume_ = area::on_resume(engine_, alive_, std::move(resumed));
}

void AreaController::after(float seconds, std::function<void()> then) {
  routines_.start(wait_then(seconds, std::move(then)));
}

const area::Confirmation& AreaController::build_purchase(area::NextPurchase purchase, const std::string& title_key,
                                                         std::function<int()> owned, std::function<void()> bought,
                                                         std::function<void()> accept, std::function<void()> decline) {
  purchase_ = purchase;
  owned_ = std::move(owned);
  bought_ = std::move(bought);
  confirmation_ = area::build_confirmation(engine_.strings(), *root_, title_key, std::move(accept), std::move(decline));
  return confirmation_;
}

engine::Result<int> AreaController::open_purchase() {
  confirmation_.panel->set_active(true);
  area::register_back(confirmation_.panel);
  const int owned = owned_();
  engine::Result<int> price = purchase_->price(owned);
  purchase_->show(owned, price, *confirmation_.price, *confirmation_.accept, *confirmation_.currency);
  return price;
}

void AreaController::accept_purchase(const engine::Result<int>& price) {
  if (price) area::spend(*price, purchase_->in_rupy(owned_()), bought_);
  confirmation_.panel->set_active(false);
}

void AreaController::decline_purchase() {
  confirmation_.panel->set_active(false);
  engine_.audio().play("click4");
}

engine::Button& AreaController::build_speed_up(AdScript& ads, SpeedUpAd::Setup setup, std::function<bool()> tutorial,
                                               std::function<void()> speed_up) {
  speed_up_ = std::make_unique<SpeedUpAd>(engine_, ads, *root_, setup, std::move(tutorial), std::move(speed_up));
  return speed_up_->button();
}

void AreaController::start_speed_up() {
  if (speed_up_) speed_up_->f_Start();
}

}  // namespace game
