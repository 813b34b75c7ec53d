/*
 * Checks one signed-in player's account over HTTP: the daily login, user names, one-time claims,
 * campaign milestones, purchases and a few small endpoints. Requests go through the fixture's
 * http_ with token_, and state builds up inside a test, so the order of calls matters and later
 * balances are sums of earlier steps. A second player, where one is needed, comes from guest_login
 * with another device. The suite is run once on SQLite and once on Postgres, so an expectation has
 * to hold on both.
 */
#include "tests/backend/harness.h"

#include "wire/store_receipt.h"

namespace backend_test {
namespace {

class AccountTest : public SignedInTest {
 protected:
  // Asks the server afresh on each call, so a kept result goes stale after the next purchase or
  // claim.
  nlohmann::json balances() { return http_->get("/api/users/validatecurrency", token_).json()["data"]; }
};

TEST_P(AccountTest, DailyLoginAdvancesOncePerServerDayThroughSevenDays) {
  // The GET itself is what shows the new day: no other request runs between advance() and the
  // read, yet the count has moved on.
  auto day = [&] { return http_->get("/api/users", token_).json()["data"]; };
  EXPECT_EQ(day()["login_count"], 1);
  EXPECT_EQ(day()["login_count"], 1) << "reading twice the same day";
  EXPECT_FALSE(day()["reward_claimed"].get<bool>());
  EXPECT_EQ(http_->post_json("/api/users", "{}", token_).status, 200);
  // The second claim on the same day conflicts instead of quietly succeeding, so the reward cannot
  // be taken twice.
  EXPECT_EQ(http_->post_json("/api/users", "{}", token_).status, 409);
  EXPECT_TRUE(day()["reward_claimed"].get<bool>());
  // Day seven is followed by day one again. The loop goes two days past the wrap, to 2, to show
  // that counting resumes and does not stick at 1.
  for (int expected : {2, 3, 4, 5, 6, 7, 1, 2}) {
    // 86400 seconds is exactly one day, so each step crosses one day boundary whatever the time of
    // day at the start.
    advance(86400);
    EXPECT_EQ(day()["login_count"], expected);
    // The flag was true after the claim on the first day and has to fall back each day. Nothing is
    // claimed in this loop, so the count advances without claims.
    EXPECT_FALSE(day()["reward_claimed"].get<bool>());
  }
}

TEST_P(AccountTest, UserNamesAreUniqueIgnoringCase) {
  const std::string other = guest_login("device-B");
  auto set = [&](const std::string& t, const nlohmann::json& body) { return http_->put("/api/users/username", body.dump(), t); };
  EXPECT_EQ(set(token_, {{"username", "Farmer_Joe"}}).status, 200);
  EXPECT_EQ(set(token_, {{"username", "Farmer_Joe"}}).status, 200) << "keeping one's own name";
  // Differs from the stored name in case alone, and comes from the other account; the same account
  // may send its own name again.
  Reply taken = set(other, {{"username", "farmer_JOE"}});
  EXPECT_EQ(taken.status, 409);
  EXPECT_EQ(taken.json()["error_code"], 3);
  // In turn: too short, characters that are not allowed, too long, a number in place of a string,
  // and no name at all. They share 400 with code 1, which a client can tell from 409 with code 3
  // for a taken name.
  for (const nlohmann::json& bad : {nlohmann::json{{"username", "abc"}}, nlohmann::json{{"username", "bad name!"}},
                                    nlohmann::json{{"username", std::string(40, 'a')}}, nlohmann::json{{"username", 7}},
                                    nlohmann::json::object()}) {
    Reply r = set(other, bad);
    EXPECT_EQ(r.status, 400) << bad;
    EXPECT_EQ(r.json()["error_code"], 1) << bad;
  }
  // Logging in again with the first device reaches the same account, and the name keeps the case
  // it was first given in.
  EXPECT_EQ(http_->post_form("/api/users/guest", form({{"guestid", "device-A"}})).json()["data"]["username"], "Farmer_Joe");
}

// Names in other scripts count their characters, not their bytes.
TEST_P(AccountTest, UserNamesInOtherScriptsAreAccepted) {
  auto set = [&](const std::string& name) {
    return http_->put("/api/users/username", nlohmann::json{{"username", name}}.dump(), token_).status;
  };
  // Seven characters in 21 bytes of UTF-8. The refused name below has 21 characters, so the two
  // numbers must not be mixed up.
  EXPECT_EQ(set("日本語のなまえ"), 200);
  EXPECT_EQ(set("Ñandú_01"), 200);
  EXPECT_EQ(set("Александра"), 200);
  EXPECT_EQ(set("日本語"), 400);                       // three characters, nine bytes: too short
  EXPECT_EQ(set("日本語のなまえ日本語のなまえ日本語のなまえ"), 400);  // 21 characters
  // The escape puts a no-break space between the letters. It takes exactly four hex digits, so the
  // character after it is not swallowed.
  EXPECT_EQ(set("名前\u00a0です"), 400);
}

TEST_P(AccountTest, OneTimeClaimsAndTheirRupy) {
  auto claim = [&](const std::string& item) { return http_->post_form("/api/items/claim", form({{"item", item}}), token_).status; };
  EXPECT_EQ(claim("fb_rupy"), 200);
  EXPECT_EQ(claim("fb_rupy"), 409);
  EXPECT_EQ(claim("discord_rupy"), 200);
  EXPECT_EQ(claim("first_purchase"), 409) << "only a credited purchase marks it";
  // An unknown item is a bad request (400), while a known item that cannot be claimed now is a
  // conflict (409).
  EXPECT_EQ(claim("gold_rupy"), 400);
  // Compares the whole object, so a missing or an extra item fails too. The refused first_purchase
  // claim has left its 0 in place.
  EXPECT_EQ(http_->get("/api/items", token_).json()["data"],
            nlohmann::json::parse(R"({"first_purchase":0,"second_purchase":0,"rate_us":0,"fb_rupy":1,"twitter_rupy":0,"ig_rupy":0,"discord_rupy":1})"));
  // socmed pays 1 per social claim; the community-server claim adds the 2 that make its 3
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(http_->post_form("/api/users/addcurrency", form({{"add_item", "socmed"}}), token_).json()["data"]["status"], 0);
  // The fifth payment is over the bound. In addcurrency answers status 0 means paid and 1 means
  // refused.
  EXPECT_EQ(http_->post_form("/api/users/addcurrency", form({{"add_item", "socmed"}}), token_).json()["data"]["status"], 1);
  // 4 x 1 from socmed plus 2 from the discord_rupy claim; the fb_rupy claim adds nothing by
  // itself.
  EXPECT_EQ(balances()["rupy_count"], 6);
}

TEST_P(AccountTest, CampaignMilestonesAreClaimedOnceWhenReached) {
  auto status = [&] { return http_->get("/api/campaign", token_).json()["user_campaign_status"]; };
  auto campaign = http_->get("/api/campaign", token_).json();
  EXPECT_EQ(campaign["campaigns"][1], nlohmann::json({{"id", "fb"}, {"name", "Facebook"}, {"counter", 3200}}));
  // A 1 means not yet claimed, not reached: the third entry is 1 although fb3 is refused below as
  // not reached. Claiming fb2 turns the second entry to 0.
  EXPECT_EQ(status()["fb"], nlohmann::json({1, 1, 1}));
  auto claim = [&](const std::string& r) { return http_->post_form("/api/campaign", form({{"reward", r}}), token_).status; };
  EXPECT_EQ(claim("fb2"), 200);
  EXPECT_EQ(claim("fb2"), 409);
  EXPECT_EQ(claim("fb3"), 409) << "not reached";
  EXPECT_EQ(claim("fb9"), 400);
  EXPECT_EQ(status()["fb"], nlohmann::json({1, 0, 1}));
  // a reached milestone's Rupy are paid once: only "fb2" (3 Rupy) is reached and gives Rupy
  auto add_campaign = [&] {
    return http_->post_form("/api/users/addcurrency", form({{"add_item", "campaign"}}), token_).json()["data"];
  };
  EXPECT_EQ(add_campaign()["current_rupy"], 3);
  EXPECT_EQ(add_campaign()["status"], 1);
  // Bottles are asked for by amount and source, not by a reward code, and the answer names the
  // balance after the currency.
  auto bottles = http_->post_form("/api/users/addcurrency",
                                  form({{"add_item", "minute10"}, {"amount", "2"}, {"from", "Campaign"}}), token_);
  EXPECT_EQ(bottles.json()["data"]["current_minute10"], 2);
}

TEST_P(AccountTest, PurchasesAreCheckedAndCreditedOnce) {
  auto receipt = [](std::string product, std::string id, std::string package = "dev.pantry.game") {
    // Braced initialisers are evaluated from left to right, so the order id reads id before the
    // later std::move(id) empties it. Changing the field order could break this.
    return wire::StoreReceipt{"GPA." + id, std::move(package), std::move(product), std::move(id), 1772445600000};
  };
  auto validate = [&](const std::string& package, const std::string& product, const std::string& token) {
    Reply r = http_->post_form("/api/validateiap", form({{"package_name", package}, {"product_id", product}, {"token", token}}), token_);
    // A refused purchase is still answered with 200; the verdict is in is_valid. Only a request
    // with fields missing gets 400, as checked further down.
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json();
  };
  const std::string good = wire::make_purchase_token(receipt("rupy_pack_1", "p1"), store_keys().private_key);
  auto ok = validate("dev.pantry.game", "rupy_pack_1", good);
  EXPECT_EQ(ok["is_valid"], 1);
  EXPECT_EQ(ok["data"]["productId"], "rupy_pack_1");
  EXPECT_EQ(ok["data"]["purchaseToken"], good);
  EXPECT_EQ(balances()["rupy_count"], 60);

  // the same receipt again: valid for its buyer, credited once; refused for another account
  EXPECT_EQ(validate("dev.pantry.game", "rupy_pack_1", good)["is_valid"], 1);
  EXPECT_EQ(balances()["rupy_count"], 60);
  const std::string other = guest_login("device-B");
  EXPECT_EQ(http_->post_form("/api/validateiap", form({{"package_name", "dev.pantry.game"},
                                                       {"product_id", "rupy_pack_1"}, {"token", good}}), other)
                .json()["is_valid"], 0);

  // Each row fails for its own reason. The purchase ids p2 and p3 are new, so these are not
  // refusals of a repeat, and rupy_pack_9 is signed with the store's key and matches its receipt,
  // so a good signature alone is not enough.
  const std::pair<std::string, std::string> refused[] = {
      {"rupy_pack_5", good},  // another product than the receipt's
      {"rupy_pack_5", wire::make_purchase_token(receipt("rupy_pack_5", "p2"), stranger_keys().private_key)},
      {"rupy_pack_9", wire::make_purchase_token(receipt("rupy_pack_9", "p3"), store_keys().private_key)},
      {"rupy_pack_2", "garbage"},
  };
  for (const auto& [product, token] : refused) EXPECT_EQ(validate("dev.pantry.game", product, token)["is_valid"], 0) << product;
  // Here the form, the receipt and the signature agree with each other; the package alone belongs
  // to another app.
  EXPECT_EQ(validate("com.other.app", "rupy_pack_1",
                     wire::make_purchase_token(receipt("rupy_pack_1", "p4", "com.other.app"), store_keys().private_key))["is_valid"], 0);
  EXPECT_EQ(balances()["rupy_count"], 60);

  // the starter pack marks its one-time claim and sells once
  EXPECT_EQ(validate("dev.pantry.game", "first_time_purchase",
                     wire::make_purchase_token(receipt("first_time_purchase", "s1"), store_keys().private_key))["is_valid"], 1);
  // s2 is a new purchase id, so this is not the repeated-receipt case: the product itself sells
  // once per account.
  EXPECT_EQ(validate("dev.pantry.game", "first_time_purchase",
                     wire::make_purchase_token(receipt("first_time_purchase", "s2"), store_keys().private_key))["is_valid"], 0);
  EXPECT_EQ(http_->get("/api/items", token_).json()["data"]["first_purchase"], 1);
  // The same claim gets 409 in the one-time claims test, where no purchase has marked it.
  EXPECT_EQ(http_->post_form("/api/items/claim", form({{"item", "first_purchase"}}), token_).status, 200);
  auto b = balances();
  // 60 from the first pack plus 100 from one starter pack, which also brought the 2 bottles; the
  // refused second one added nothing.
  EXPECT_EQ(b["rupy_count"], 160);
  EXPECT_EQ(b["energy_count"]["minute60"], 2);
  EXPECT_EQ(http_->post_form("/api/validateiap", form({{"package_name", "dev.pantry.game"}}), token_).status, 400);

  // a bottle offer takes its Rupy and gives its bottles in one exchange, or changes nothing
  auto offer = [&](const std::string& from, const std::string& amount) {
    Reply r = http_->post_form("/api/shop/offer", form({{"from", from}, {"amount", amount}}), token_);
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json()["data"];
  };
  auto bought = offer("IAP60", "5");  // 80 Rupy
  EXPECT_EQ(bought["status"], 1);
  EXPECT_EQ(bought["rupy_count"], 80);
  EXPECT_EQ(bought["energy_count"]["minute60"], 7);
  const std::pair<std::string, std::string> refused_offers[] = {{"IAP60", "5"} /* the balance is 0 now */,
                                                                {"IAP60", "3"}, {"IAP99", "1"}, {"Quest", "1"}};
  // 80 - 80 = 0, so spending the whole balance is allowed, and the bottles go from 7 to 12. The
  // refused offers are sent after this, and the final balances show that they changed neither
  // number.
  EXPECT_EQ(offer("IAP60", "5")["status"], 1);  // exactly the balance
  for (const auto& [from, amount] : refused_offers) EXPECT_EQ(offer(from, amount)["status"], 0) << from << amount;
  b = balances();
  EXPECT_EQ(b["rupy_count"], 0);
  EXPECT_EQ(b["energy_count"]["minute60"], 12);
}

TEST_P(AccountTest, SecretMissionTutorialAndLogs) {
  auto mission = [&] { return http_->post_json("/api/users/secretmission", "{}", token_).json(); };
  EXPECT_EQ(mission()["data"]["is_valid"], 1);
  EXPECT_EQ(mission()["data"]["is_valid"], 0);
  EXPECT_EQ(mission()["token"], "") << "the answer does not carry a token";
  EXPECT_EQ(http_->post_json("/api/users/tutorial", "{}", token_).status, 200);
  auto login = http_->post_form("/api/users/guest", form({{"guestid", "device-A"}})).json();
  // Read through a new login, so the flag is kept with the account and not with the token that set
  // it.
  EXPECT_TRUE(login["data"]["is_tutorial_done"].get<bool>());
  EXPECT_FALSE(login["data"]["new_user"].get<bool>());
  EXPECT_EQ(http_->post_form("/api/logger/house", form({{"upgradeto", "H2"}}), token_).status, 200);
  EXPECT_EQ(http_->post_form("/api/logger/iap", form({{"type", "rupy_pack_1"}}), token_).status, 200);
  // The field is present but far too long; the next request leaves it out. Both are refused as bad
  // input.
  EXPECT_EQ(http_->post_form("/api/logger/iap", form({{"type", std::string(5000, 'x')}}), token_).status, 400);
  EXPECT_EQ(http_->post_form("/api/logger/house", "", token_).status, 400);
}

TEST_P(AccountTest, MasterDataIsServedFromTheContentFile) {
  auto j = http_->get("/api/masterdata", token_).json();
  // These values come from the content file the test server is started with, so a change to that
  // file has to be matched here.
  EXPECT_EQ(j["game_version"]["version"], "1.0.0");
  EXPECT_EQ(j["Buyable"]["Houses"][0]["id"], "H1");
}

INSTANTIATE_TEST_SUITE_P(Db, AccountTest, ::testing::Values(Db::Sqlite, Db::Postgres), db_name);

}  // namespace
}  // namespace backend_test
