/*
 * Exercises the save endpoints over HTTP as a signed-in user, once on SQLite and once on
 * PostgreSQL. Saves go in as a form of save_type and save_data and are read back through a path
 * per section, so the stored value is checked as well as the status.
 */
#include "tests/backend/harness.h"

namespace backend_test {
namespace {

class SavesTest : public SignedInTest {
 protected:
  std::string read(const std::string& path) {
    Reply r = http_->get(path, token_);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json()["data"]["save_data"];
  }
  long write(const std::string& type, const std::string& data) {
    return http_->post_form("/api/users/save", form({{"save_type", type}, {"save_data", data}}), token_).status;
  }
};

TEST_P(SavesTest, SectionsReadZeroUntilWrittenAndTheLatestWriteWins) {
  const std::pair<const char*, const char*> sections[] = {
      {"/api/users/save/farming", "save_farming"}, {"/api/users/save/breeding", "save_breeding"},
      {"/api/users/save/progress", "save_progress"}, {"/api/users/save/market", "save_market"},
      {"/api/users/save/extra", "save_extra"}, {"/api/users/save", "save_data"}};
  for (const auto& [path, type] : sections) EXPECT_EQ(read(path), "0") << path;
  for (const auto& [path, type] : sections) {
    // The first value carries characters that have a meaning in form encoding; the second replaces
    // it.
    ASSERT_EQ(write(type, std::string(R"({"m_Type":")") + type + "\",\"x\":\"a&b=c %\"}"), 200);
    ASSERT_EQ(write(type, std::string(R"({"m_Type":")") + type + "\",\"v\":2}"), 200);
  }
  // Read only after all sections are written, so a write landing in the wrong section would show.
  for (const auto& [path, type] : sections)
    EXPECT_EQ(read(path), std::string(R"({"m_Type":")") + type + "\",\"v\":2}") << path;
  // another account sees nothing of it
  const std::string other = guest_login("device-B");
  EXPECT_EQ(http_->get("/api/users/save/extra", other).json()["data"]["save_data"], "0");
}

TEST_P(SavesTest, BadWritesAreRefusedAndStoreNothing) {
  ASSERT_EQ(write("save_extra", "{\"kept\":1}"), 200);
  EXPECT_EQ(write("save_everything", "{}"), 400);
  EXPECT_EQ(write("save_extra", ""), 400);
  // G is not a hex digit, so %G1 cannot be decoded.
  EXPECT_EQ(http_->post_form("/api/users/save", "save_type=save_extra&save_data=%G1", token_).status, 400);
  EXPECT_EQ(http_->post_form("/api/users/save", "save_type=save_extra&save_type=save_market&save_data=1", token_).status, 400);
  // 1,048,576 bytes are too many, while the 1,000,000 bytes written at the end are accepted.
  Reply big = http_->post_form("/api/users/save", form({{"save_type", "save_extra"}, {"save_data", std::string(1 << 20, 'x')}}), token_);
  EXPECT_EQ(big.status, 413);
  EXPECT_EQ(big.json()["status"], 413);
  EXPECT_EQ(read("/api/users/save/extra"), "{\"kept\":1}");
  // the connection is usable again for the next client
  EXPECT_EQ(write("save_extra", std::string(1000 * 1000, 'y')), 200);
}

TEST_P(SavesTest, MovingOntoSectionsIsRecordedOnTheAccount) {
  EXPECT_EQ(http_->post_json("/api/users/update", "{}", token_).status, 200);
  // The flag is looked for in a later login's answer, not in the update's own.
  auto login = http_->post_form("/api/users/guest", form({{"guestid", "device-A"}})).json();
  EXPECT_EQ(login["data"]["is_updated"], 1);
  EXPECT_EQ(http_->post_json("/api/users/update", "[1,", token_).status, 400);
}

INSTANTIATE_TEST_SUITE_P(Db, SavesTest, ::testing::Values(Db::Sqlite, Db::Postgres), db_name);

}  // namespace
}  // namespace backend_test
