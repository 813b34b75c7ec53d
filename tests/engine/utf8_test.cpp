// Text by whole characters: typed names in several scripts at and past the limit, and
// malformed bytes.
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

#include "engine/ui/widget.h"

namespace {

using namespace engine;

TEST(Utf8, AnInputFieldCutsBetweenCharactersAtItsLimit) {
  struct Case {
    const char* typed;
    const char* kept;  // with a limit of 6 characters
  } cases[] = {
      {"日本語のなまえ", "日本語のなま"},           // 7 three-byte characters
      {"日本語の", "日本語の"},                     // under the limit
      {"Ñandú😀😀x", "Ñandú😀"},                  // two-byte and four-byte characters
      {"Приветик", "Привет"},                     // Cyrillic
      {"مرحبابكم", "مرحباب"},                    // Arabic
      {"abcdef", "abcdef"},                       // exactly at the limit
      {"ab\xE6\x97", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},  // a cut character: replaced, not kept
      {"\xC0\xAFzz", "\xEF\xBF\xBD\xEF\xBF\xBDzz"},  // an overlong form
  };
  for (const auto& c : cases) {
    InputField f("Name");
    f.character_limit = 6;
    f.type(c.typed);
    EXPECT_EQ(f.text, c.kept) << c.typed;
    EXPECT_TRUE(utf8::valid(f.text)) << c.typed;
  }
}

TEST(Utf8, LengthPrefixAndValidity) {
  EXPECT_EQ(utf8::length("日本語のなまえ"), 7u);
  EXPECT_EQ(utf8::length("a\x80" "b"), 3u);  // a stray byte counts as one
  EXPECT_EQ(utf8::prefix("😀😀", 1), "😀");
  EXPECT_EQ(utf8::prefix("abc", 10), "abc");
  EXPECT_TRUE(utf8::valid("Ñandú 日本 😀"));
  for (const char* bad : {"\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\x97", "\xFF"}) EXPECT_FALSE(utf8::valid(bad));
}

}  // namespace
