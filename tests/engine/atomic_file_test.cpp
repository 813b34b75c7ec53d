/*
 * Checks that a file write either replaces the old content whole or leaves it untouched, using a
 * temporary folder per test and the engine's running count of folder syncs. Since that count is
 * never reset here, both tests compare it with a value read beforehand.
 */
#include "engine/device/atomic_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, AWriteReplacesTheFileAndSyncsItsFolderAfterTheRename) {
  test_support::TempFolder dir;
  const fs::path file = dir.path() / "save.dat";
  const uint64_t before = engine::directory_syncs();
  ASSERT_TRUE(engine::write_file_atomic(file, "first"));
  ASSERT_TRUE(engine::write_file_atomic(file, "second", true));
  EXPECT_EQ(engine::read_file(file), "second");
  EXPECT_FALSE(fs::exists(dir.path() / "save.dat.tmp"));
  EXPECT_EQ(engine::directory_syncs(), before + 2);
  // The whole permission set is compared, so one extra group or other bit fails the test.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFileAndSyncsNothing) {
  test_support::TempFolder dir;
  const fs::path file = dir.path() / "save.dat";
  ASSERT_TRUE(engine::write_file_atomic(file, "kept"));
  fs::create_directories(dir.path() / "save.dat.tmp");  // the aside file cannot be opened
  // Read after the successful write, which syncs the folder itself, so that the failed write alone
  // is measured.
  const uint64_t before = engine::directory_syncs();
  EXPECT_FALSE(engine::write_file_atomic(file, "lost"));
  EXPECT_EQ(engine::read_file(file), "kept");
  EXPECT_EQ(engine::directory_syncs(), before);
}

}  // namespace
