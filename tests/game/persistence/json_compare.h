#pragma once
// Compares two JSON texts key for key, in order; numbers are compared as the 32-bit floats
// they stand for, so "0.1" and "0.10000000149011612" are the same.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/device/atomic_file.h"

namespace pantry_test {

// The text of a file of the persistence fixtures.
inline std::string fixture(const std::string& name) {
  auto text = engine::read_file(std::string(PANTRY_FIXTURES_DIR) + "/persistence/" + name);
  EXPECT_TRUE(text.has_value()) << name;
  return text.value_or("");
}

inline void expect_same_json(const nlohmann::ordered_json& want, const nlohmann::ordered_json& got,
                             const std::string& path = "$") {
  if (want.is_number() && got.is_number()) {
    EXPECT_EQ(static_cast<float>(want.get<double>()), static_cast<float>(got.get<double>())) << path;
    // Integer fields stay integers; float fields may be written either way.
    if (want.is_number_integer()) {
      EXPECT_TRUE(got.is_number_integer()) << path << " is not an integer";
    }
    return;
  }
  ASSERT_EQ(want.type_name(), std::string(got.type_name())) << path;
  if (want.is_object()) {
    std::vector<std::string> wk, gk;
    for (auto it = want.begin(); it != want.end(); ++it) wk.push_back(it.key());
    for (auto it = got.begin(); it != got.end(); ++it) gk.push_back(it.key());
    ASSERT_EQ(wk, gk) << path << " keys";
    for (const auto& k : wk) expect_same_json(want[k], got[k], path + "." + k);
  } else if (want.is_array()) {
    ASSERT_EQ(want.size(), got.size()) << path;
    for (size_t i = 0; i < want.size(); ++i) expect_same_json(want[i], got[i], path + "[" + std::to_string(i) + "]");
  } else {
    EXPECT_EQ(want, got) << path;
  }
}

inline void expect_same_json(const std::string& want, const std::string& got) {
  expect_same_json(nlohmann::ordered_json::parse(want), nlohmann::ordered_json::parse(got));
}

}  // namespace pantry_test
