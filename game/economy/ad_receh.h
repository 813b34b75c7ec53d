#pragma once
// What the shop's Receh advertisement gives: a share of the next house's price, a fixed amount
// from the top home level on (the values are authored in ads/rewards.json).
#include <cstdint>

#include "game/items/definitions.h"

namespace game {

struct AdRecehShare {
  int percent = 0;        // of the price of house "H" + the home level (at least 1)
  int32_t top = 0;        // from the top home level on
  int32_t minimum = 0;    // never less than this
};

// The Receh the shop's advertisement gives at a home level, truncated to a whole number.
int32_t f_AdRecehReward(int p_HomeLevel, const MasterDataDictionarry& p_Prices, const AdRecehShare& p_Share);

}  // namespace game
