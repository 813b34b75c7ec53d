#pragma once
// The speed-up advertisement of an activity area (the farm, the breeding station): outside
// the first-login tutorial a mascot comes in with the hidden "Ads" button while the area's
// advertisement is loaded; the button opens the area's offer window. When that advertisement
// was watched the area's speed-up starts, the mascot cheers, and after a while
// it leaves with the button, to come back with the next advertisement.
#include <functional>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "game/items/enumerator.h"

namespace engine {
class Engine;
class Button;
class Skeleton;
class Widget;
}  // namespace engine

namespace game {

class RewardedAds;

class SpeedUpAd {
 public:
  struct Setup {
    Enumerator::e_TypeRewardAds kind;  // Crops or Mob
    int window;                        // the offer window its button opens
    engine::Skeleton* mascot;          // may be null
  };
  static constexpr float kEntranceWait = 1.0f, kAppearSeconds = 2.5f, kCheerSeconds = 2.8f;

  // Builds the hidden button "Ads" labelled "Speed up" under `root`. `tutorial` says whether
  // the first-login tutorial runs; `speed_up` starts the area's speed-up (its wait included).
  SpeedUpAd(engine::Engine& engine, RewardedAds& ads, engine::Widget& root, Setup setup, std::function<bool()> tutorial,
            std::function<void()> speed_up);
  SpeedUpAd(const SpeedUpAd&) = delete;
  SpeedUpAd& operator=(const SpeedUpAd&) = delete;

  engine::Button& button() { return *button_; }
  // The area started: the mascot comes in when the advertisement is loaded, else it is asked for.
  void f_Start();

 private:
  int f_Slot() const;
  bool f_Ready() const;
  void f_Animate(int p_Index, bool p_Loop);
  engine::Routine f_Entrance();
  engine::Routine f_PopOut();

  RewardedAds& ads_;
  Setup setup_;
  std::function<bool()> tutorial_;
  std::function<void()> speed_up_;
  engine::Button* button_ = nullptr;
  bool present_ = false;  // the mascot is coming in, in, or cheering
  engine::RoutineGroup routines_;
  engine::Connection earned_, granted_, slots_;
};

}  // namespace game
