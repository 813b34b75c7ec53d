/*
 * Runs the encrypted save file through real writes and reads in a temporary folder, then checks
 * both the returned text and the raw bytes on disk. A write leaves a 16-byte vector followed by
 * padded 16-byte blocks, encrypted under a key kept in device.key beside the save. The first write
 * creates that key and later ones reuse it, so each test writes before it damages the file, swaps
 * the key or blocks the next write. A failed read shows up as an empty optional, which differs
 * from a save holding empty text.
 */
#include "game/persistence/encryption_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/device/atomic_file.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using game::Module::Encryption::Encryption_Manager;

namespace {

class EncryptionTest : public ::testing::Test {
 protected:
  fs::path file() const { return dir_ / "SaveJSON.JSON"; }
  std::string bytes() const { return engine::read_file(file()).value_or(""); }
  // The assertion needs a void function, and its failure returns from this helper only, not from
  // the calling test.
  void put(const std::string& b) const { ASSERT_TRUE(engine::write_file_atomic(file(), b)); }
  test_support::TempFolder folder_;
  // Must stay below folder_: members are initialised in declaration order, and this reference is
  // taken from it.
  const fs::path& dir_ = folder_.path();
};

TEST_F(EncryptionTest, TwoWritesOfOneTextDifferAndBothReadBack) {
  const std::string text = R"({"m_TimeInGame":12.5,"name":"Kacang \u00e9 ✓"})";
  ASSERT_TRUE(Encryption_Manager::f_WriteFile(file(), text));
  const std::string first = bytes();
  EXPECT_EQ(Encryption_Manager::f_ReadFile(file()), text);
  ASSERT_TRUE(Encryption_Manager::f_WriteFile(file(), text));
  const std::string second = bytes();
  EXPECT_NE(first.substr(0, 16), second.substr(0, 16));
  EXPECT_NE(first, second);
  EXPECT_EQ(Encryption_Manager::f_ReadFile(file()), text);
  EXPECT_EQ(first.size() % 16, 0u);
  EXPECT_EQ(first.find("m_TimeInGame"), std::string::npos);
}

TEST_F(EncryptionTest, EmptyTextIsVectorPlusOnePaddingBlock) {
  ASSERT_TRUE(Encryption_Manager::f_WriteFile(file(), ""));
  EXPECT_EQ(bytes().size(), 32u);
  EXPECT_EQ(Encryption_Manager::f_ReadFile(file()), "");
  // 16 bytes of text need a whole extra block of padding.
  ASSERT_TRUE(Encryption_Manager::f_WriteFile(file(), std::string(16, 'x')));
  EXPECT_EQ(bytes().size(), 48u);
}

TEST_F(EncryptionTest, DamagedFilesFailToRead) {
  ASSERT_TRUE(Encryption_Manager::f_WriteFile(file(), std::string(100, 'a')));
  const std::string good = bytes();
  std::string flipped = good;
  flipped.back() ^= 0x5A;  // breaks the padding of the last block
  // The good file is 128 bytes: 16 of vector, then 100 of text padded to 112. The cut and extended
  // cases hold 0, 15, 16, 127 and 129 bytes; the damaged one keeps a valid length.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"shorter than the vector", good.substr(0, 15)},
      {"vector only", good.substr(0, 16)},
      {"not whole blocks", good.substr(0, good.size() - 1)},
      {"one byte too many", good + "x"},
      {"last block damaged", flipped},
  };
  for (const auto& [name, b] : cases) {
    put(b);
    EXPECT_FALSE(Encryption_Manager::f_ReadFile(file()).has_value()) << name;
  }
  EXPECT_FALSE(Encryption_Manager::f_ReadFile(dir_ / "missing.JSON").has_value());
}

TEST_F(EncryptionTest, DeviceKeyIsPrivateStableAndForeignFilesFail) {
  ASSERT_TRUE(Encryption_Manager::f_WriteFile(file(), "hello"));
  const fs::path key = dir_ / "device.key";
  ASSERT_TRUE(fs::exists(key));
  struct stat st {};
  ASSERT_EQ(::stat(key.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string hex = engine::read_file(key).value_or("");
  while (!hex.empty() && hex.back() == '\n') hex.pop_back();
  ASSERT_EQ(hex.size(), 32u);
  EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);

  // Another write keeps the same key.
  ASSERT_TRUE(Encryption_Manager::f_WriteFile(file(), "hello again"));
  EXPECT_EQ(engine::read_file(key).value_or(""), hex + "\n");

  // The file of another device (another key) does not read, and the key is not replaced.
  ASSERT_TRUE(engine::write_file_atomic(key, "000102030405060708090a0b0c0d0e0f\n", true));
  EXPECT_FALSE(Encryption_Manager::f_ReadFile(file()).has_value());
  EXPECT_EQ(engine::read_file(key).value_or(""), "000102030405060708090a0b0c0d0e0f\n");

  // Without a key nothing reads.
  fs::remove(key);
  EXPECT_FALSE(Encryption_Manager::f_ReadFile(file()).has_value());
  // Reading must not create a key; only a write may.
  EXPECT_FALSE(fs::exists(key));
}

TEST_F(EncryptionTest, FailedWriteLeavesThePreviousFile) {
  ASSERT_TRUE(Encryption_Manager::f_WriteFile(file(), "good"));
  // The aside file cannot be created: the write fails and the old file stays whole.
  fs::create_directories(dir_ / "SaveJSON.JSON.tmp");
  // A directory holds the temporary name, so it cannot be opened as a file.
  EXPECT_FALSE(Encryption_Manager::f_WriteFile(file(), "newer"));
  EXPECT_EQ(Encryption_Manager::f_ReadFile(file()), "good");
}

TEST_F(EncryptionTest, ByteOrderMarkIsDropped) {
  ASSERT_TRUE(Encryption_Manager::f_WriteFile(file(), "\xEF\xBB\xBF{}"));
  EXPECT_EQ(Encryption_Manager::f_ReadFile(file()), "{}");
}

}  // namespace
