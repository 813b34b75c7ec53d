// The currencies' reward tables are read from the content folder, and the server, which
// checks every grant against its own configuration, allows what the game grants.
#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "game/core/currency_rewards.h"
#include "tests/support/test_support.h"

namespace {

using game::CurrencyRewards;

// Rows are counted from zero, so daily[4] is the row with the code "Daily5".
TEST(CurrencyRewards, TheTablesAreRead) {
  const auto r = CurrencyRewards::load(engine::Content(test_support::content_dir()));
  ASSERT_EQ(r.daily.size(), 7u);
  EXPECT_EQ(r.daily[1].text, "10 Caviar");
  EXPECT_EQ(r.daily[1].grant, CurrencyRewards::Grant::Bait);
  EXPECT_EQ(r.daily[4].grant, CurrencyRewards::Grant::Bottle30);
  EXPECT_EQ(r.daily[4].code, "Daily5");
  ASSERT_FALSE(r.ranks.empty());
  EXPECT_EQ(r.ranks.front().up_to, 1);
  EXPECT_EQ(r.ranks.back().up_to, INT_MAX);  // the last row holds every rank after the one before
  EXPECT_EQ(r.social.back().name, "discord_rupy");
  EXPECT_EQ(r.review_rupy, 3);
}

// Walks the daily, rank, social and review grants and compares them with the server's
// configuration. The text after each check names the row that failed.
TEST(CurrencyRewards, TheServerAllowsEveryGrantOfTheTables) {
  const engine::Content content(PANTRY_CONTENT_DIR);
  const auto r = CurrencyRewards::load(content);
  const nlohmann::json server = content.load("server/config.json");
  for (const auto& d : r.daily) {
    if (d.grant == CurrencyRewards::Grant::Bait) continue;  // bait is the game's own
    EXPECT_TRUE(server["daily_reward_days"].contains(d.code)) << d.code;
    // A rupy grant must equal the server's amount exactly, while other grants may stay below the
    // server's max_amount.
    if (d.grant == CurrencyRewards::Grant::Rupy)
      EXPECT_EQ(server["rupy_codes"][d.code]["amount"].get<int>(), d.amount) << d.code;
    else
      EXPECT_LE(d.amount, server["amount_sources"][d.code]["max_amount"].get<int>()) << d.code;
  }
  const auto& ranks = server["event_rank_rewards"];
  // The sizes must match before the loop, which uses one index for both tables.
  ASSERT_EQ(ranks.size(), r.ranks.size());
  for (size_t i = 0; i < ranks.size(); ++i) {
    const int max_rank = ranks[i]["max_rank"].get<int>();
    // The server writes an open-ended last rank as 0 and the game as INT_MAX, so 0 is translated
    // before comparing; other limits are compared as they are.
    EXPECT_EQ(max_rank == 0 ? INT_MAX : max_rank, r.ranks[i].up_to) << i;
    EXPECT_EQ(ranks[i]["rupy"].get<int>(), r.ranks[i].rupy) << i;
    EXPECT_EQ(ranks[i]["bottles"].get<int>(), r.ranks[i].bottles) << i;
    // The server names a bottle by its minutes: 30 minutes must appear as "minute30".
    EXPECT_EQ(ranks[i]["bottle"].get<std::string>(), "minute" + std::to_string(r.ranks[i].minutes)) << i;
  }
  // A social grant is this shared base plus a bonus looked up by name, and a name without a bonus
  // adds 0. With a base of 5 and a bonus of 2, the game's row would have to say 7.
  const int socmed = server["rupy_codes"]["socmed"]["amount"].get<int>();
  for (const auto& c : r.social)
    EXPECT_EQ(socmed + server["social_claim_bonus"].value(c.name, 0), c.rupy) << c.name;
  EXPECT_EQ(server["rupy_codes"]["review"]["amount"].get<int>(), r.review_rupy);
}

}  // namespace
