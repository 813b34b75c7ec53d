/*
 * Brings a button and an optional mascot in and out around a rewarded advertisement, with two
 * timed routines. f_Start or a slots_changed signal begins f_Entrance, a granted reward begins
 * f_PopOut, and present_ keeps a slot signal from starting a second entrance. The speed-up itself
 * hangs on a separate signal matched by kind, not by slot.
 */
#include "game/activities/speed_up_ad.h"

#include <array>

#include "engine/engine.h"
#include "engine/media/skeleton.h"
#include "engine/text/strings.h"
#include "game/core/rewarded_ads.h"

namespace game {

namespace {
constexpr std::array<const char*, 3> kAnimations{"appear", "idle", "cheer"};
}

SpeedUpAd::SpeedUpAd(engine::Engine& engine, RewardedAds& ads, engine::Widget& root, Setup setup,
                     std::function<bool()> tutorial, std::function<void()> speed_up)
    : ads_(ads),
      setup_(setup),
      tutorial_(std::move(tutorial)),
      speed_up_(std::move(speed_up)),
      routines_(engine.loop()) {
  button_ = &engine::add_button(root, "Ads", "");
  engine.strings().bind(*button_->find_as<engine::Text>("Label"), "Labels", "SpeedUp");
  button_->on_click = [this, &engine] {
    engine.audio().play("click4");
    ads_.f_AdsWindows(setup_.window);
  };
  button_->set_active(false);
  if (setup_.mascot) setup_.mascot->set_active(false);
  earned_ = ads_.speed_up_earned.connect([this](Enumerator::e_TypeRewardAds kind) {
    if (kind == setup_.kind) speed_up_();
  });
  granted_ = ads_.reward_granted.connect([this](int slot) {
    if (slot == f_Slot()) routines_.start(f_PopOut());
  });
  // An advertisement that loads while the area is open brings the mascot in too.
  slots_ = ads_.slots_changed.connect([this] {
    if (!present_ && f_Ready()) routines_.start(f_Entrance());
  });
}

int SpeedUpAd::f_Slot() const { return RewardedAds::f_SlotOf(static_cast<int>(setup_.kind)); }

bool SpeedUpAd::f_Ready() const { return !tutorial_() && ads_.f_Loaded(f_Slot()); }

void SpeedUpAd::f_Start() {
  // f_Ready is also false during the tutorial, so without this return the else branch would
  // request an advertisement then.
  if (tutorial_()) return;
  if (f_Ready()) routines_.start(f_Entrance());
  else ads_.f_RequestRewardedAds(f_Slot());
}

void SpeedUpAd::f_Animate(int p_Index, bool p_Loop) {
  if (setup_.mascot) setup_.mascot->set_animation(0, kAnimations[static_cast<size_t>(p_Index)], p_Loop);
}

engine::Routine SpeedUpAd::f_Entrance() {
  // Set before the first wait, so that a slot signal during the second before the button shows
  // starts nothing.
  present_ = true;
  co_await engine::wait(kEntranceWait);
  button_->set_active(true);
  if (setup_.mascot) setup_.mascot->set_active(true);
  f_Animate(0, false);
  co_await engine::wait(kAppearSeconds);
  f_Animate(1, true);
}

engine::Routine SpeedUpAd::f_PopOut() {
  if (ads_.isDoneRewardSuccess) f_Animate(2, true);
  co_await engine::wait(kCheerSeconds);
  button_->set_active(false);
  if (setup_.mascot) setup_.mascot->set_active(false);
  present_ = false;
  // An advertisement that loaded during the cheer was passed over because present_ was still set,
  // so it is checked for here.
  if (f_Ready()) routines_.start(f_Entrance());
}

}  // namespace game
