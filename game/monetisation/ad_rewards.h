#pragma once
// What a watched rewarded advertisement grants, by reward kind (ads/rewards.json).
#include "game/economy/ad_receh.h"

namespace engine {
class Content;
}

namespace game {

struct AdRewards {
  int energy_bottles = 0;  // ten-minute bottles for the energy offer
  int rupy_kind_bait = 0;  // bait for the offer of the Rupy kind
  int luck_rupy = 0;       // the shop's one-Rupy offer
  // The offer shown everywhere, by the kind of daily reward it stands for.
  int everywhere_bait = 0, everywhere_rupy = 0, everywhere_receh = 0;
  int energy_out_energy = 0;            // energy when the player ran out
  float energy_out_skill_cooldown = 0;  // seconds left on every skill after it
  int sleep_energy = 0;                 // the night's advertisement at home
  AdRecehShare shop_receh;              // the shop's Receh offer

  // Reads ads/rewards.json; raises engine::ContentError naming the file and entry.
  static AdRewards load(const engine::Content& content);
};

}  // namespace game
