/*
 * Pins down how the server record structs turn into JSON text and back. read_record fills a struct
 * the caller owns and answers Record, Empty or Invalid; write_record goes the other way, and its
 * output is compared as exact text, so key order counts. The tests share no state. A struct may
 * hold old values when it is passed in, because a failed read leaves it at its defaults.
 */
#include "game/server/records.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace game {
namespace {

TEST(ServerRecords, ReadingIgnoresUnknownKeysAndKeepsMissingOnesEmpty) {
  UserResponse_Base r;
  // The quoted status does not refuse the record: a string where a number belongs leaves the field
  // at 0, unlike a number out of range, which makes the whole read Invalid.
  ASSERT_EQ(read_record(R"({"token":"abc","extra":{"x":1},"status":"wrong type",
                           "data":{"rupy_count":12,"new_user":true,"username":"ann"}})",
                        r),
            RecordRead::Record);
  EXPECT_EQ(r.token, "abc");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.data.rupy_count, 12);
  EXPECT_TRUE(r.data.new_user);
  EXPECT_EQ(r.data.username, "ann");
  EXPECT_EQ(r.data.energy_count.minute30, 0);  // absent nested record: present and empty

  MasterData_Base m;
  ASSERT_EQ(read_record(R"({"Buyable":{"Seeds":[{"id":"S1","price":4,"price_type":1},{"id":"S2"}]}})", m),
            RecordRead::Record);
  ASSERT_EQ(m.Buyable.Seeds.size(), 2u);
  EXPECT_EQ(m.Buyable.Seeds[0].price, 4);
  EXPECT_EQ(m.Buyable.Seeds[1].id, "S2");
  EXPECT_TRUE(m.Sellable.Ores.empty());
  EXPECT_EQ(m.game_version.version, "");

  CampaignResponse_Base c;
  ASSERT_EQ(read_record(R"({"campaigns":[{"id":"1","name":"fb","counter":7}],"user_campaign_status":{"fb":[1,0,1]}})", c),
            RecordRead::Record);
  EXPECT_EQ(c.campaigns.at(0).counter, 7);
  EXPECT_EQ(c.user_campaign_status.fb, (std::vector<int>{1, 0, 1}));
}

TEST(ServerRecords, EmptyAndInvalidTextsGiveNoRecord) {
  RupyClaim r;
  // The nonzero start value proves that a failed read clears the record: rate_us goes from 1 to 0,
  // so old data cannot pass for an answer.
  r.data.rate_us = 1;
  EXPECT_EQ(read_record("", r), RecordRead::Empty);
  EXPECT_EQ(r.data.rate_us, 0);
  EXPECT_EQ(read_record("{oops", r), RecordRead::Invalid);
  EXPECT_EQ(read_record("[1,2]", r), RecordRead::Invalid);
}

TEST(ServerRecords, NumbersThatDoNotFitTheirFieldRefuseTheRecord) {
  // 4294967296 is 2^32, which a plain cast to 32 bits would turn into 0. That is also the field's
  // default, so only the Invalid result tells the two apart.
  for (const char* text : {R"({"data":{"current_rupy":1e10}})", R"({"data":{"current_rupy":-3000000000}})",
                           R"({"data":{"current_rupy":555555555555555555555}})", R"({"data":{"current_rupy":4294967296}})",
                           R"({"data":{"current_rupy":1e999}})"}) {
    UserRupy_Base r;
    r.data.current_rupy = 7;
    EXPECT_EQ(read_record(text, r), RecordRead::Invalid) << text;
    EXPECT_EQ(r.data.current_rupy, 0) << text;
  }
  CampaignResponse_Base c;  // inside a list too
  // 1 fits, but 2147483648 is one past the largest int; the list ends up empty rather than {1}.
  EXPECT_EQ(read_record(R"({"user_campaign_status":{"fb":[1,2147483648]}})", c), RecordRead::Invalid);
  EXPECT_TRUE(c.user_campaign_status.fb.empty());

  UserRupy_Base fits;  // the edges of the range, and a whole float, still read
  ASSERT_EQ(read_record(R"({"data":{"current_rupy":2147483647,"status":-2147483648}})", fits), RecordRead::Record);
  EXPECT_EQ(fits.data.current_rupy, 2147483647);
  EXPECT_EQ(fits.data.status, -2147483648);
  ASSERT_EQ(read_record(R"({"data":{"current_rupy":12.0}})", fits), RecordRead::Record);
  EXPECT_EQ(fits.data.current_rupy, 12);
  IAPValidation v;
  // Far above the int limit, yet accepted: the range is that of the field's own type.
  ASSERT_EQ(read_record(R"({"data":{"priceAmountMicros":9000000000000}})", v), RecordRead::Record);
  EXPECT_EQ(v.data.priceAmountMicros, 9000000000000);
}

TEST(ServerRecords, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  // E6 97 opens a three-byte UTF-8 sequence whose last byte is missing; both bytes together become
  // one EF BF BD.
  const std::string text = write_record(UserSetUsername_Base{"ab\xE6\x97"});
  EXPECT_EQ(text, "{\"username\":\"ab\xEF\xBF\xBD\"}");
}

TEST(ServerRecords, WritingGivesEveryFieldInDeclarationOrder) {
  EXPECT_EQ(write_record(EmptyJson{}), "{}");
  EXPECT_EQ(write_record(EvenProgress_Base{3}), R"({"amount":3})");
  EXPECT_EQ(write_record(UserSetUsername_Base{"ann"}), R"({"username":"ann"})");
  c_UserBottole10_Base b;  // declared status first
  b.current_minute10 = 2;
  EXPECT_EQ(write_record(UserBottole10_Base{b}), R"({"data":{"status":0,"current_minute10":2}})");
  UserResponse_Base u;
  u.token = "t";
  EXPECT_EQ(write_record(u),
            R"({"data":{"ananas_count":0,"energy_count":{"minute10":0,"minute30":0,"minute60":0},"is_banned":0,)"
            R"("is_updated":0,"new_user":false,"rupy_count":0,"username":"","reached_in":0,"current_ananas":0,)"
            R"("current_rupy":0,"current_minute10":0,"current_minute30":0,"current_minute60":0,"status":0,)"
            R"("is_tutorial_done":false,"is_valid":0},"message":"","status":0,"token":"t"})");
  // Round trip through JSON values.
  nlohmann::ordered_json j;
  record_to_json(u, j);
  UserResponse_Base back;
  // nlohmann::json sorts its keys where ordered_json keeps insertion order, so fields must be
  // found by name, not by position.
  record_from_json(nlohmann::json::parse(j.dump()), back);
  EXPECT_EQ(back.token, "t");
}

}  // namespace
}  // namespace game
