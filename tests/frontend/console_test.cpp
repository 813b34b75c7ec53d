/*
 * Drives the text console with whole command lines and compares each reply, as an exact string or
 * by a fragment, with what a player should read. The fixture builds a fresh engine, world, console
 * and widget tree for each of its tests, so nothing carries over from one to the next. A line goes
 * in through run, which hands back that command's output, and the effects are then read from the
 * engine's stage, loop and clock or from the click counter. The word splitter is tested by itself
 * at the end, without a session.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "frontend/console/console.h"
#include "game/world.h"
#include <nlohmann/json.hpp>

namespace {

struct ConsoleFixture : ::testing::Test {
  // The console on an empty session: the fixture content has no catalogues, which the
  // session reports once; these tests need only the widget tree.
  static void SetUpTestSuite() { engine::log::to_nothing(); }
  // Puts the log back on stderr after the suite, or later suites in the same binary would stay
  // silent.
  static void TearDownTestSuite() { engine::log::to_stderr(); }
  // Members are built in the order declared, and that order matters here: the world takes the
  // engine, and the console takes the engine, the world and the stream. The fixed start time lets
  // a test predict the clock after a wait.
  engine::Engine engine{{.data_dir = {},
                         .content_dir = PANTRY_FIXTURES_DIR "/engine",
                         .seed = 1,
                         .fixed_time = engine::parse_iso8601("2026-12-22T10:00:00Z")}};
  game::World world{engine, {}};
  std::ostringstream out;
  frontend::Console console{engine, world, out};
  int clicks = 0;

  void SetUp() override {
    auto& ui = engine.stage().add<engine::Panel>("UI");
    auto& map = ui.add<engine::Panel>("Map");
    auto& b = map.add<engine::Button>("Mining");
    b.add<engine::Text>("Label").text = "Go mining";
    b.on_click = [this] { ++clicks; };
    auto& off = map.add<engine::Button>("Fishing");
    off.add<engine::Text>("Label").text = "Go fishing";
    off.usable = false;
    ui.add<engine::InputField>("Name");
    ui.add<engine::Panel>("Hidden").set_active(false);
  }
  // Empties the stream first, so that the reply holds this command's output alone; otherwise an
  // exact comparison would also see the earlier replies. The value returned by execute is dropped,
  // so tests that care about it call the console directly.
  std::string run(const std::string& line) {
    out.str("");
    console.execute(line);
    return out.str();
  }
};

TEST_F(ConsoleFixture, TapByPathOrUniqueLabel) {
  EXPECT_EQ(run("tap UI/Map/Mining"), "ok\n");
  EXPECT_EQ(run("tap Go mining"), "ok\n");
  EXPECT_EQ(run("tap \"Go mining\""), "ok\n");
  // One tap by path, one by bare label and one by quoted label, each reaching the same handler.
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(run("tap Go fishing"), "error: 'Go fishing' is not usable now\n");
  // A path to a widget of another kind gets its own error, distinct from a name that matches
  // nothing.
  EXPECT_EQ(run("tap UI/Map"), "error: 'UI/Map' is not a button\n");
  EXPECT_EQ(run("tap Nowhere"), "error: no visible button 'Nowhere'\n");
}

TEST_F(ConsoleFixture, TapFlipsAToggleByItsPath) {
  auto& t = engine.stage().find("UI")->add<engine::Toggle>("Privacy");
  EXPECT_EQ(run("tap UI/Privacy"), "ok\n");
  EXPECT_TRUE(t.is_on);
  t.usable = false;
  EXPECT_EQ(run("tap UI/Privacy"), "error: 'UI/Privacy' is not usable now\n");
}

TEST_F(ConsoleFixture, CommandsAndLabelsInAnyLetterCase) {
  EXPECT_EQ(run("TAP go MINING"), "ok\n");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(run("Wait 0"), "ok\n");
}

TEST_F(ConsoleFixture, LookShowsOnlyVisibleWidgetsWithPaths) {
  std::string look = run("look");
  EXPECT_NE(look.find("UI/Map/Mining  button \"Go mining\"\n"), std::string::npos);
  EXPECT_NE(look.find("UI/Map/Fishing  button \"Go fishing\" (disabled)\n"), std::string::npos);
  EXPECT_EQ(look.find("Hidden"), std::string::npos);
  EXPECT_EQ(look.find("Label"), std::string::npos);  // button labels are shown on the button's line
}

TEST_F(ConsoleFixture, LookShowsTextsWithoutMarkupAndTheCountsOnButtons) {
  auto& ui = *engine.stage().find("UI");
  // Colour tags vanish, the line break turns into " / ", and the sprite is replaced by its name
  // and a space, which gives "for Receh 30?".
  ui.add<engine::Text>("Need").text = "You need <color=red>2</color> more<br>Sell for <sprite=0>30?";
  auto& bottle = ui.add<engine::Button>("Bottle10");
  bottle.add<engine::Text>("Label").text = "Bottle 10 min";
  // A text on a button other than its label is shown after it with the widget's name: Count "3".
  bottle.add<engine::Text>("Count").text = "3";
  // The name for sprite number 0 comes from this string entry, so it has to be set before look
  // runs.
  engine.strings().set("en", "RichText", "sprite0", "Receh");
  std::string look = run("look");
  EXPECT_NE(look.find("UI/Need  text \"You need 2 more / Sell for Receh 30?\"\n"), std::string::npos) << look;
  EXPECT_NE(look.find("UI/Bottle10  button \"Bottle 10 min\" Count \"3\"\n"), std::string::npos) << look;
}

TEST_F(ConsoleFixture, TypeKeyAndBadInputKeepTheRunGoing) {
  // Everything after the path is the text, so the space in the name needs no quotes.
  EXPECT_EQ(run("type UI/Name Ana Maria"), "ok\n");
  EXPECT_EQ(engine.stage().find_as<engine::InputField>("UI/Name")->text, "Ana Maria");
  EXPECT_EQ(run("frobnicate"), "error: unknown command 'frobnicate' (try help)\n");
  EXPECT_EQ(run("wait -1"), "error: usage: wait S (seconds, 0 to 604800)\n");
  EXPECT_EQ(run("key"), "error: usage: key NAME\n");
  // The result of execute says whether the run goes on: true even for a comment, false for quit.
  EXPECT_TRUE(console.execute("# a comment"));
  EXPECT_FALSE(console.execute("quit"));
}

TEST_F(ConsoleFixture, WaitWhilePausedMovesTheClockButRunsNoFrames) {
  run("wait 1");
  uint64_t frames = engine.loop().frame_count();
  // One second is about 60 frames; the bound of 59 leaves room for one lost to rounding.
  EXPECT_GE(frames, 59u);
  run("pause");
  run("wait 600");
  EXPECT_EQ(engine.loop().frame_count(), frames);
  // The start at 10:00:00 plus 1 and 600 seconds gives 10:10:01, so the minute is 10 although no
  // frame ran during the pause.
  EXPECT_EQ(engine::civil(engine.clock().now()).minute, 10);
  run("resume");
  EXPECT_FALSE(engine.loop().paused());
}

TEST_F(ConsoleFixture, GameVerbsAndState) {
  // The verb accepts a call with or without its argument and succeeds only without, so one verb
  // shows both replies: "ok", and "error: " followed by the handler's message.
  world.add_verb({"strike", {{"X", game::verbs::Type::Text, true}}, "strike the node", [](const game::verbs::Args& a) {
                    return a.has(0) ? game::World::VerbResult{false, "no args"} : game::World::VerbResult{true, ""};
                  }});
  world.add_state([](nlohmann::ordered_json& s) { s["area"] = "Home"; });
  EXPECT_EQ(run("strike"), "ok\n");
  EXPECT_EQ(run("strike x"), "error: no args\n");
  EXPECT_EQ(run("state"), "{\"area\":\"Home\"}\n");
  EXPECT_NE(run("help").find("strike the node"), std::string::npos);
}

TEST_F(ConsoleFixture, StateOfSomeFieldsRunsOnlyTheWritersOfThoseFields) {
  int costly = 0;
  // This writer names no fields when it is added, so the console can learn what it writes only by
  // running it; fields that were not asked for are then left out of the reply.
  world.add_state([](nlohmann::ordered_json& s) {
    s["area"] = "Home";
    s["m_Receh"] = 5;
  });
  // This writer declares that it writes "farm", which lets a request for other fields skip it. The
  // counter shows when it really ran.
  world.add_state(
      [&costly](nlohmann::ordered_json& s) {
        ++costly;
        s["farm"] = {1, 2};
      },
      {"farm"});
  // The reply keeps the order in which the fields were written, not the order asked, and an
  // unknown name is left out without an error.
  EXPECT_EQ(run("state m_Receh area nothing"), "{\"area\":\"Home\",\"m_Receh\":5}\n");
  EXPECT_EQ(costly, 0);
  EXPECT_EQ(run("state farm"), "{\"farm\":[1,2]}\n");
  EXPECT_EQ(run("state"), "{\"area\":\"Home\",\"m_Receh\":5,\"farm\":[1,2]}\n");
  // Two runs in all: one for "state farm" and one for the full state, none for the request that
  // left farm out.
  EXPECT_EQ(costly, 2);
}

TEST(SplitWords, QuotesGroupWords) {
  // Leading, trailing and doubled spaces make no empty words.
  EXPECT_EQ(frontend::split_words(" tap  \"Go mining\" x "), (std::vector<std::string>{"tap", "Go mining", "x"}));
  // An empty pair of quotes does make a word, so a command can be given an empty text.
  EXPECT_EQ(frontend::split_words("type a \"\""), (std::vector<std::string>{"type", "a", ""}));
}

}  // namespace
