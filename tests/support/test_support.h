#pragma once
// Helpers every test suite shares: engine options with a fixed clock and seed, and a
// scratch folder that is empty when it starts and gone when it ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"

namespace test_support {

// The content folder tests run on: the shipped files with the balance values of
// tests/fixtures/content laid over them (prices, costs, curves, loot, rewards, quest targets),
// the values the tests state, so that retuning the game breaks no test. Tests of the shipped
// content itself read PANTRY_CONTENT_DIR.
inline const char* content_dir() { return PANTRY_TEST_CONTENT_DIR; }

// The moment every test session starts at, unless it says otherwise.
inline constexpr const char* kTestTime = "2026-12-22T10:00:00Z";

inline engine::EngineOptions engine_options(uint64_t seed = 7, std::filesystem::path data_dir = {},
                                            const std::string& iso = kTestTime,
                                            std::filesystem::path content = content_dir()) {
  engine::EngineOptions o;
  o.data_dir = std::move(data_dir);
  o.content_dir = std::move(content);
  o.seed = seed;
  o.fixed_time = engine::parse_iso8601(iso);
  return o;
}

// A folder of its own for the running test (process and test name in its name).
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "pantry") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + "-" + std::to_string(::getpid());
    if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';  // parameterised names
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
