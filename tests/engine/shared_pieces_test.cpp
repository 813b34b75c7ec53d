// The small vocabulary every subsystem shares: signals, results and the content readers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/result.h"
#include "engine/content/content.h"
#include "engine/loop/signal.h"

namespace {

// Two slots share one log, and the second multiplies by ten to tell them apart. Emitting 1 logs 1
// then 10; emitting 2 after the inner scope has ended `b` logs only 2; emitting 3 after the reset
// logs nothing.
TEST(Signal, SlotsRunInOrderAndStopWithTheirConnection) {
  engine::Signal<int> happened;
  std::vector<int> heard;
  engine::Connection a = happened.connect([&](int v) { heard.push_back(v); });
  {
    engine::Connection b = happened.connect([&](int v) { heard.push_back(v * 10); });
    happened.emit(1);
  }
  happened.emit(2);
  a.reset();
  happened.emit(3);
  EXPECT_EQ(heard, (std::vector<int>{1, 10, 2}));
  EXPECT_TRUE(happened.empty());
}

TEST(Signal, ASlotMayDisconnectConnectAndEmitWhileRunning) {
  engine::Signal<> happened;
  int first = 0, second = 0, late = 0;
  // Declared ahead of the slots because the first slot captures them by reference and changes them
  // while it runs.
  engine::Connection c1, c2, c3;
  c1 = happened.connect([&] {
    ++first;
    c2.reset();  // a later slot disconnected mid-emit is not called
    // The guard keeps this to one connection. Without it the second emit would assign a new one
    // over `c3`, ending the slot that emit is about to reach.
    if (!c3) c3 = happened.connect([&] { ++late; });
  });
  c2 = happened.connect([&] { ++second; });
  happened.emit();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(late, 0);  // connected during the emit: first called by the next one
  happened.emit();
  EXPECT_EQ(late, 1);

  engine::Signal<int> nested;
  int depth_seen = 0;
  engine::Connection n = nested.connect([&](int d) {
    depth_seen = d;
    // Emitting 1 recurses through 2 to 3, where the condition stops it. The value is stored before
    // the nested call, so the deepest one is what remains.
    if (d < 3) nested.emit(d + 1);
  });
  nested.emit(1);
  EXPECT_EQ(depth_seen, 3);
}

TEST(Signal, AConnectionMayOutliveItsSignal) {
  // Declared outside the block so that the signal is destroyed first and the connection is left
  // without one.
  engine::Connection c;
  {
    engine::Signal<> gone;
    c = gone.connect([] {});
  }
  c.reset();  // does nothing, and does not touch freed memory
  EXPECT_FALSE(c);
}

engine::Result<int> parse_positive(int v) {
  if (v <= 0) return engine::Error{"not positive"};
  // Both a plain value and an `Error` convert to the result implicitly, so neither return needs
  // wrapping. Zero counts as not positive.
  return v;
}

engine::Result<void> check(bool good) {
  if (!good) return engine::Error{"bad"};
  return {};
}

TEST(Result, HoldsAValueOrTheReason) {
  auto good = parse_positive(4);
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 4);
  // Asking a successful result for its error is allowed and gives an empty text.
  EXPECT_EQ(good.error(), "");
  auto bad = parse_positive(-1);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "not positive");
  EXPECT_EQ(bad.value_or(7), 7);
  EXPECT_TRUE(check(true).ok());
  EXPECT_EQ(check(false).error(), "bad");
}

enum class Colour { Red, Blue };
// Matches exact, case-sensitive names. Returning nullopt is what lets `optional_name` tell an
// unknown name from a valid one and report it.
std::optional<Colour> colour_from_name(std::string_view n) {
  if (n == "Red") return Colour::Red;
  if (n == "Blue") return Colour::Blue;
  return std::nullopt;
}

// Runs `read` and returns the ContentError's text, or "" when it read cleanly.
template <class F>
std::string content_error(F read) {
  // Catches `ContentError` alone; another exception type would escape and fail the test instead of
  // passing as a reader's message.
  try {
    read();
  } catch (const engine::ContentError& e) {
    return e.what();
  }
  return "";
}

TEST(ContentReaders, ReadFieldsAndNameTheFileAndEntryOfABadOne) {
  // Well-formed JSON throughout, so the failures below come from the readers and not the parser.
  // "mixed" starts with a valid number, which makes the check go past the first element.
  const auto j = nlohmann::json::parse(R"({"n": 3, "s": "x", "list": [1, 2.5], "words": ["a"], "c": "Blue",
                                           "bad_c": "Green", "not_list": 4, "mixed": [1, "a"]})");
  EXPECT_EQ(engine::optional_field<int>(j, "n", 0, "f.json", "e"), 3);
  // An absent key gives the fallback, here 9, whereas a key that is present with the wrong type is
  // an error, as the table below shows.
  EXPECT_EQ(engine::optional_field<int>(j, "absent", 9, "f.json", "e"), 9);
  EXPECT_EQ(engine::optional_field<std::vector<std::string>>(j, "words", {}, "f.json", "e"),
            std::vector<std::string>{"a"});
  EXPECT_EQ(engine::require_values<float>(j, "list", "f.json", "e"), (std::vector<float>{1, 2.5f}));
  EXPECT_TRUE(engine::optional_list(j, "absent", "f.json", "e").empty());
  EXPECT_EQ(engine::optional_name(j, "c", Colour::Red, colour_from_name, "f.json", "e"), Colour::Blue);
  EXPECT_EQ(engine::optional_name(j, "absent", Colour::Red, colour_from_name, "f.json", "e"), Colour::Red);
  EXPECT_EQ(engine::entry_label(j, "s", 4), "x");
  // "n" holds a number and can't serve as a label, so the entry is named by its index instead.
  EXPECT_EQ(engine::entry_label(j, "n", 4), "#4");

  struct Case {
    const char* what;
    // Holds the read as a callable so that it throws inside `content_error` and not while the
    // table is being built.
    std::function<void()> read;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"wrong type", [&] { engine::optional_field<int>(j, "s", 0, "f.json", "e"); },
       "f.json: entry e: \"s\" has the wrong type"},
      {"missing", [&] { engine::require<int>(j, "absent", "f.json", "e"); }, "f.json: entry e: missing \"absent\""},
      {"missing list", [&] { engine::require_list(j, "absent", "f.json", "e"); },
       "f.json: entry e: missing list \"absent\""},
      {"not a list", [&] { engine::optional_list(j, "not_list", "f.json", "e"); },
       "f.json: entry e: missing list \"not_list\""},
      {"mixed list", [&] { engine::require_values<int>(j, "mixed", "f.json", "e"); },
       "f.json: entry e: \"mixed\" holds a non-number"},
      {"unknown name", [&] { engine::optional_name(j, "bad_c", Colour::Red, colour_from_name, "f.json", "e"); },
       "f.json: entry e: \"bad_c\" has an unknown value \"Green\""},
  };
  for (const auto& c : cases) EXPECT_EQ(content_error(c.read), c.error) << c.what;
}

}  // namespace
