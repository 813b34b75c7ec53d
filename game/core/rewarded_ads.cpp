#include "game/core/rewarded_ads.h"

#include <array>

namespace game {

namespace {
// The slot (1 .. 6) of each reward kind 0 .. 11.
constexpr std::array<int, 12> kSlotOfKind{3, 3, 3, 3, 1, 1, 4, 3, 2, 6, 5, 1};
}  // namespace

int RewardedAds::f_SlotOf(int p_Kind) {
  if (p_Kind < 0 || p_Kind >= static_cast<int>(kSlotOfKind.size())) return 1;
  return kSlotOfKind[static_cast<size_t>(p_Kind)];
}

}  // namespace game
