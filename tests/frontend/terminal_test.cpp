/*
 * Checks the parts of the terminal display: the screen built from the widget tree, the wrapping of
 * its rows, the pacing of frames and the editing of a typed line. The screen tests add widgets to
 * the fixture's engine, call build_screen and compare the flattened rows with exact strings. A
 * screen is a snapshot of the tree, so it must be built again after a change. The wrapping, pacing
 * and editing tests need no engine.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "frontend/terminal/screen.h"
#include "frontend/terminal/terminal.h"

namespace {

using frontend::terminal::Style;

struct ScreenFixture : ::testing::Test {
  engine::Engine engine{{.data_dir = {},
                         .content_dir = PANTRY_FIXTURES_DIR "/engine",
                         .seed = 1,
                         .fixed_time = engine::parse_iso8601("2026-12-22T10:00:00Z")}};
  // Refers into the tree that the engine owns, so it has to be declared after the engine.
  engine::Panel& main = engine.stage().add<engine::Panel>("UI").add<engine::Panel>("Main");

  void SetUp() override {
    auto& money = main.add<engine::Panel>("MoneyBar");
    money.add<engine::Text>("Receh").text = "120";
    money.add<engine::Text>("Rupy").text = "3";
    main.add<engine::Panel>("Energy").add<engine::Text>("Figure").text = "90/100";
    // The widgets hold only figures; the words beside them in the status line are set here.
    engine.strings().set("en", "Terminal", "Energy", "Energy");
    engine.strings().set("en", "Terminal", "Receh", "Receh");
    engine.strings().set("en", "Terminal", "Rupy", "Rupy");
  }
  // Flattens the rows to text, which loses colours and styles; tests that need those look at the
  // spans of a screen themselves.
  std::vector<std::string> body() {
    std::vector<std::string> rows;
    for (const auto& r : frontend::terminal::build_screen(engine).body) rows.push_back(frontend::terminal::text_of(r));
    return rows;
  }
};

TEST_F(ScreenFixture, TheStatusLineShowsTheClockEnergyAndCurrenciesAndTheyMoveOn) {
  // Builds a new screen on each call, so every comparison sees the current clock and widgets.
  auto status = [this] { return frontend::terminal::text_of(frontend::terminal::build_screen(engine).status); };
  EXPECT_EQ(status(), "10:00:00  Energy 90/100  Receh 120  Rupy 3");
  engine.run_for(2);
  main.find_as<engine::Text>("Energy/Figure")->text = "91/100";
  EXPECT_EQ(status(), "10:00:02  Energy 91/100  Receh 120  Rupy 3");
  main.set_active(false);  // the login screen: no interface yet
  EXPECT_EQ(status(), "10:00:02");
}

TEST_F(ScreenFixture, WidgetsReadAsAPlayerSeesThem) {
  auto& lot = engine.stage().add<engine::Panel>("Farming").add<engine::Panel>("Lot1");
  auto& slot = lot.add<engine::Button>("Slot1");
  slot.add<engine::Text>("Label").text = "Radish";
  slot.add<engine::Text>("Amount").text = "4";
  // A button that cannot be used keeps its brackets but gets no number, and its texts are joined
  // as "Radish 4".
  slot.usable = false;
  lot.add<engine::Text>("Timer").text = "33.4%";
  auto& hidden = lot.add<engine::Text>("Secret");
  hidden.text = "not shown";
  hidden.set_active(false);
  auto& note = engine.stage().add<engine::Panel>("Notice");
  note.add<engine::Text>("Text").text = "You need <color=red>2</color> more<br>Next line";
  // Half of the range fills five of the bar's ten cells.
  note.add<engine::Slider>("Bar").value = 0.5f;
  engine::add_button(note, "Close", "Close", [] {});

  const auto rows = body();
  // The line break splits the notice's text in two, and the bar and the button follow on the row
  // of its last line. Close is number 1 because the slot above it takes none.
  const std::vector<std::string> expected = {"    [Radish 4]  33.4%", "  You need 2 more", "  Next line  [#####-----]  1[Close]"};
  // The interface's own panels come first; the status line's widgets are not repeated.
  ASSERT_GE(rows.size(), expected.size()) << ::testing::PrintToString(rows);
  EXPECT_EQ(std::vector<std::string>(rows.end() - static_cast<long>(expected.size()), rows.end()), expected);
  // The energy figure belongs to the status line and must not turn up in the body as well.
  for (const auto& r : rows) EXPECT_EQ(r.find("90/100"), std::string::npos) << r;

  const auto screen = frontend::terminal::build_screen(engine);
  // The row "You need 2 more", whose colour change cuts it into three spans with the red "2" in
  // the middle.
  const auto& need = screen.body[screen.body.size() - 2];
  ASSERT_EQ(need.spans.size(), 3u);
  EXPECT_EQ(need.spans[1].text, "2");
  EXPECT_EQ(need.spans[1].colour, (frontend::rich_text::Colour{255, 0, 0}));
  EXPECT_EQ(screen.body[screen.body.size() - 3].spans[0].style, Style::Disabled);
  EXPECT_EQ(screen.buttons, (std::vector<std::string>{"Notice/Close"}));  // the disabled slot has no number
}

TEST_F(ScreenFixture, UsableButtonsTogglesAndFieldsAreNumberedInTheOrderDrawn) {
  auto& tab = engine.stage().add<engine::Panel>("Register");
  tab.add<engine::Toggle>("Privacy");
  tab.add<engine::InputField>("Name").text = "Ana";
  engine::add_button(tab, "OK", "OK", [] {});
  engine::add_button(tab, "Off", "Off", [] {}).usable = false;
  const auto screen = frontend::terminal::build_screen(engine);
  EXPECT_EQ(frontend::terminal::text_of(screen.body.back()), "  1[ ]  2[Ana]  3[OK]  [Off]");
  // The list holds paths in the order of the numbers, so number n is entry n - 1; toggles and
  // fields count along with buttons, and the unusable one is left out.
  EXPECT_EQ(screen.buttons, (std::vector<std::string>{"Register/Privacy", "Register/Name", "Register/OK"}));
}

TEST(TerminalWrap, TextsBreakBetweenWordsAndButtonsMoveWhole) {
  using frontend::terminal::Row;
  using frontend::terminal::Span;
  // Joins the spans of each wrapped line, so that the breaks can be compared as plain strings.
  auto lines = [](const Row& row, size_t width) {
    std::vector<std::string> out;
    for (const auto& line : frontend::terminal::wrap(row, width)) {
      std::string l;
      for (const auto& s : line) l += s.text;
      out.push_back(l);
    }
    return out;
  };
  const Row row{0, {Span{"I accept the privacy policy", {}, Style::Plain}, Span{"  ", {}, Style::Plain},
                    Span{"5[Privacy Policy]", {}, Style::Button}}};
  // The text takes 27 columns, the gap 2 and the button 17, 46 in all. That is too wide for 40, so
  // the button moves down whole instead of splitting at its space.
  EXPECT_EQ(lines(row, 40), (std::vector<std::string>{"I accept the privacy policy  ", "5[Privacy Policy]"}));
  // At 12 columns the 17 of the button do not fit even on a line of their own, so here it does
  // break at its space.
  EXPECT_EQ(lines(row, 12), (std::vector<std::string>{"I accept ", "the privacy ", "policy  ", "5[Privacy ", "Policy]"}));
  // The indent of 2 takes 4 of the 12 columns. The word has no space to break at, so it is cut
  // after its eighth character.
  const Row word{2, {Span{"日本語のなまえ日本語", {}, Style::Plain}}};
  EXPECT_EQ(lines(word, 12), (std::vector<std::string>{"日本語のなまえ日", "本語"}));  // 8 columns of room
}

TEST(TerminalPacer, FramesFollowTheWallClockWithABoundedCatchUp) {
  frontend::terminal::Pacer p;
  // Less than one frame of 1/60 second, so nothing runs yet, but the time is kept for the next
  // call.
  EXPECT_EQ(p.advance(0.010), 0);
  EXPECT_EQ(p.advance(0.010), 1);  // 20 ms: one frame of 16.7 ms, the rest owed
  // The 3.3 ms still owed from before stay below a full frame, so three frames' worth of time
  // gives exactly three.
  EXPECT_EQ(p.advance(1.0 / 60 * 3), 3);
  EXPECT_EQ(p.advance(10.0), 15);  // a stall of ten seconds runs a quarter second of frames
  // A clock that steps backwards runs no frames.
  EXPECT_EQ(p.advance(-1.0), 0);
}

TEST(TerminalLineEditor, EditsWholeCharactersAndKeepsAHistory) {
  frontend::terminal::LineEditor e;
  for (char32_t c : std::u32string(U"type Name 日本語")) e.insert(c);
  EXPECT_EQ(e.text(), "type Name 日本語");
  // Removes one whole character, which is three bytes of UTF-8 here.
  e.erase_last();
  EXPECT_EQ(e.text(), "type Name 日本");
  // A lone surrogate is ignored, so the text stays as it was.
  e.insert(0xD800);  // not a character
  // Taking the line returns it, empties the editor and adds the line to the history.
  EXPECT_EQ(e.take(), "type Name 日本");
  EXPECT_EQ(e.text(), "");
  for (char c : std::string("look")) e.insert(static_cast<char32_t>(c));
  e.take();
  // The history walks from the newest line to the oldest: "look", then the line typed before it.
  // Two steps forward pass "look" again and end on an empty line.
  e.history_back();
  EXPECT_EQ(e.text(), "look");
  e.history_back();
  EXPECT_EQ(e.text(), "type Name 日本");
  e.history_forward();
  e.history_forward();
  EXPECT_EQ(e.text(), "");
}

}  // namespace
