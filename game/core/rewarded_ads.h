#pragma once
// What the screens that offer rewarded advertisements (the home, the street, the farm's and
// the breeding station's speed-ups) ask of the advertisement player, and what it tells them.
#include "engine/loop/signal.h"
#include "game/items/enumerator.h"

namespace game {

class RewardedAds {
 public:
  static constexpr int kSlots = 6;
  // The slot (1 .. 6) that shows reward kind `p_Kind`; 1 for a kind outside the table.
  static int f_SlotOf(int p_Kind);

  // Loads slot `p_Slot` (1 .. 6); nothing for another number.
  virtual void f_RequestRewardedAds(int p_Slot) = 0;
  virtual bool f_Loaded(int p_Slot) const = 0;
  // The offer windows: window `p_Inedex` in the common frame (0 home, 1 farm, 2 breeding,
  // 3 and 4 the street).
  virtual void f_AdsWindows(int p_Inedex) = 0;

  bool isDoneRewardSuccess = false;

  // An earned advertisement's reward was granted, by slot (1 .. 6): the screen that owns the
  // slot follows (home 1, market 3, farm 5, breeding 6).
  engine::Signal<int> reward_granted;
  // A slot became loaded or stopped being loaded: advertisement buttons follow.
  engine::Signal<> slots_changed;
  // An earned advertisement of the farm's (Crops) or the breeding station's (Mob) kind: that
  // area starts its speed-up wait.
  engine::Signal<Enumerator::e_TypeRewardAds> speed_up_earned;

 protected:
  ~RewardedAds() = default;
};

}  // namespace game
