#pragma once
// The authored reward tables of the currencies (rewards/currency.json): the daily-login
// days, the global event's rewards by final rank, the one-time social-media claims and the
// Rupy for rating the game.
#include <string>
#include <vector>

#include "game/items/enumerator.h"

namespace engine {
class Content;
}

namespace game {

struct CurrencyRewards {
  enum class Grant { Bottle10, Bait, Bottle30, Rupy };
  struct DailyDay {
    std::string text;  // what the day grants, as the reward line records it
    Grant grant = Grant::Bottle10;
    int amount = 0;
    std::string code;  // the server's source text or reward code
    Enumerator::e_DailyRewardType shown_as = Enumerator::e_DailyRewardType::Energy;
  };
  struct RankReward {
    int up_to = 0;  // the last rank of the row
    int rupy = 0, bottles = 0, minutes = 0, bait = 0;
  };
  struct SocialClaim {
    int rupy = 0;
    std::string name;  // the server's claim name
  };
  std::vector<DailyDay> daily;
  std::vector<RankReward> ranks;  // by rising `up_to`
  static constexpr size_t kSocialClaims = 4;
  std::vector<SocialClaim> social;  // the claim buttons 1 .. 4, in order
  int review_rupy = 0;               // for rating the game, once

  // Reads rewards/currency.json; raises engine::ContentError naming the file and entry.
  static CurrencyRewards load(const engine::Content& content);
};

}  // namespace game
