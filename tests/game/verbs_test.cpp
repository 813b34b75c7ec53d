/*
 * Checks how verb input is split, matched and checked, using verbs that only echo their arguments,
 * so a result message shows what each parameter received. The first test takes typed text through
 * Line, looks up its first word with find and runs the verb with Table::call. The others mostly
 * use Table::run, which gets the verb and its words already separated. Each test builds its own
 * table, so replacing a verb in one leaves the rest alone.
 */
#include "game/verbs.h"

#include <gtest/gtest.h>

namespace {

using game::verbs::Args;
using game::verbs::Line;
using game::verbs::Param;
using game::verbs::Result;
using game::verbs::Table;
using game::verbs::Type;

// A table whose verbs echo the arguments they were given, "-" for an absent one.
Table echo_table() {
  Table t;
  // n counts declared parameters, not arrived ones, so an omitted optional one still shows: "sell
  // all" gives "all|-".
  auto echo = [](size_t n) {
    return [n](const Args& a) {
      std::string s;
      for (size_t i = 0; i < n; ++i) s += (i ? "|" : "") + (a.has(i) ? a.text(i) : std::string("-"));
      return Result{true, s};
    };
  };
  t.add({"plant", {{"SEED", Type::Int}, {"LOT", Type::Int}}, "plant", echo(2)});
  t.add({"go", {Param::choice("AREA", {"Mining", "Market"})}, "go", echo(1)});
  // The last word becomes AMOUNT only if it is a number and ITEM keeps a word: "sell Wood Log 3"
  // gives "Wood Log|3", but "sell 3" gives "3|-".
  t.add({"sell", {{"ITEM", Type::Text}, {"AMOUNT", Type::Int, true}}, "sell", echo(2)});
  t.add({"wait", {Param::number("S", "seconds", 0, 10)}, "wait", echo(1)});
  t.add({"type", {{"PATH"}, {"TEXT", Type::Text, true}}, "type", echo(2)});
  t.add({"buy", {{"ID", Type::Int}, {"AMOUNT", Type::Int, true}}, "buy", echo(2)});
  return t;
}

TEST(VerbTable, TheDispatcherChecksCountsAndTypesBeforeAVerbRuns) {
  const Table t = echo_table();
  struct Case {
    const char* line;
    bool ok;
    const char* message;
  };
  const Case cases[] = {
      {"plant 1 2", true, "1|2"},
      {"plant 1", false, "usage: plant SEED LOT"},
      {"plant 1 2 3", false, "usage: plant SEED LOT"},
      {"plant x 2", false, "usage: plant SEED LOT (SEED is a whole number)"},
      {"PLANT 1 2", true, "1|2"},
      {"go market", true, "Market"},
      {"go MINING", true, "Mining"},
      {"go Moon", false, "no AREA 'Moon' (Mining, Market)"},
      {"sell all", true, "all|-"},
      {"sell Wood Log", true, "Wood Log|-"},
      {"sell Wood Log 3", true, "Wood Log|3"},
      {"sell 3", true, "3|-"},
      {"sell", false, "usage: sell ITEM [AMOUNT]"},
      {"wait 2.5", true, "2.5"},
      {"wait -1", false, "usage: wait S (seconds, 0 to 10)"},
      {"wait 11", false, "usage: wait S (seconds, 0 to 10)"},
      {"wait nan", false, "usage: wait S (seconds, 0 to 10)"},
      {"type UI/Name Ana  Maria", true, "UI/Name|Ana  Maria"},
      {"type UI/Name \"Ana Maria\"", true, "UI/Name|Ana Maria"},
      {"type UI/Name", true, "UI/Name|-"},
      {"buy 2", true, "2|-"},
      {"buy 2 x", false, "usage: buy ID [AMOUNT] (AMOUNT is a whole number)"},
  };
  for (const auto& c : cases) {
    const Line line(c.line);
    const auto* verb = t.find(line.words[0]);
    // Must stop the test here, as call dereferences verb next.
    ASSERT_NE(verb, nullptr) << c.line;
    const Result r = Table::call(*verb, line);
    EXPECT_EQ(r.ok, c.ok) << c.line;
    EXPECT_EQ(r.message, c.message) << c.line;
  }
}

TEST(VerbTable, RunTakesWordsAsScriptsGiveThemAndRefusesUnknownVerbs) {
  const Table t = echo_table();
  // Quotes inside a given word stay, while a typed line drops those around an argument.
  EXPECT_EQ(t.run("sell", {"Wood \"Log\"", "2"}).message, "Wood \"Log\"|2");
  EXPECT_EQ(t.run("plant", {"1"}).message, "usage: plant SEED LOT");
  EXPECT_FALSE(t.run("frobnicate", {}).ok);
}

TEST(VerbTable, AVerbAddedTwiceReplacesTheFirst) {
  Table t = echo_table();
  const size_t n = t.all().size();
  // Taking no parameters proves the old AREA went too; otherwise the empty call below would be
  // refused.
  t.add({"go", {}, "stay", [](const Args&) { return Result{true, "stayed"}; }});
  EXPECT_EQ(t.all().size(), n);
  EXPECT_EQ(t.run("go", {}).message, "stayed");
}

}  // namespace
