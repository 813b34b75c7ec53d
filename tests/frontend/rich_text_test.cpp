/*
 * Checks the parser that turns marked-up text into a list of runs (coloured text, sprites and line
 * breaks), together with colour lookup and the flattening of markup to a plain string. Three small
 * builders make the expected runs, so a whole parse is compared as one list.
 */
#include "frontend/rich_text.h"

#include <gtest/gtest.h>

namespace {

using frontend::rich_text::Colour;
using TextRun = frontend::rich_text::Run;
namespace rt = frontend::rich_text;

// The sprite number is -1 in runs that carry no sprite.
TextRun text(std::string s, std::optional<Colour> c = std::nullopt) { return {TextRun::Kind::Text, std::move(s), c, -1}; }
TextRun sprite(int n) { return {TextRun::Kind::Sprite, {}, {}, n}; }
TextRun line_break() { return {TextRun::Kind::LineBreak, {}, {}, -1}; }

TEST(RichText, TagsBecomeRunsAndEverythingElseStaysText) {
  const Colour red{255, 0, 0}, green{0, 255, 0};
  struct Case {
    const char* in;
    std::vector<TextRun> out;
  };
  // A closing colour tag brings back the enclosing colour: "c" is green again after the red "b".
  // Text around dropped tags joins into one run, as in "bold big". Unknown or unfinished tags stay
  // as text, while a sprite tag without a number yields nothing.
  const Case cases[] = {
      {"plain", {text("plain")}},
      {"You need <color=red>2</color> more", {text("You need "), text("2", red), text(" more")}},
      {"<color=#00FF00>a<color=red>b</color>c</color>d", {text("a", green), text("b", red), text("c", green), text("d")}},
      {"Sell Ore <sprite=0>30?", {text("Sell Ore "), sprite(0), text("30?")}},
      {"one<br>two\nthree", {text("one"), line_break(), text("two"), line_break(), text("three")}},
      {"<b>bold</b> <SIZE=30>big</size>", {text("bold big")}},
      {"a < b and <unknown> <color=red", {text("a < b and <unknown> <color=red")}},
      {"</color>stray close", {text("stray close")}},
      {"<color=nosuch>kept</color>", {text("kept")}},
      {"<sprite=x>", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::parse(c.in), c.out) << c.in;
}

TEST(RichText, ColoursByNameAndHex) {
  EXPECT_EQ(rt::colour_named("Red"), (Colour{255, 0, 0}));
  // In the short form each digit counts twice, so 0f0 reads as 00ff00.
  EXPECT_EQ(rt::colour_named("#0f0"), (Colour{0, 255, 0}));
  // The last two of eight digits are dropped; hex 10, 20 and 30 are 16, 32 and 48.
  EXPECT_EQ(rt::colour_named("#102030ff"), (Colour{16, 32, 48}));
  EXPECT_FALSE(rt::colour_named("#12"));
  EXPECT_FALSE(rt::colour_named("#zzzzzz"));
}

TEST(RichText, PlainTextNamesSpritesAndBreaksLines) {
  // The name brings its own trailing space, which is what separates "Receh" from "30?".
  auto names = [](int n) { return n == 0 ? std::string("Receh ") : std::string(); };
  EXPECT_EQ(rt::plain("Sell <color=red>Ore</color> <sprite=0>30?<br>Sure?", names), "Sell Ore Receh 30? Sure?");
  EXPECT_EQ(rt::plain("a<br>b", names, "\n"), "a\nb");
}

}  // namespace
