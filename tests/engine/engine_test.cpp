/*
 * Exercises the engine's building blocks without the game: scene loading, localized text,
 * preferences, random numbers, clocks, the widget tree and audio. The scene and clock tests drive
 * a whole engine by hand, so its time moves by the amounts they pass in, while the others build
 * the object under test directly. Widget tests first advance the tree and then collect what was
 * destroyed, because a removal shows in lookups after both steps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "engine/device/clock.h"
#include "engine/device/preferences.h"
#include "engine/device/random.h"
#include "engine/engine.h"
#include "engine/text/strings.h"
#include "engine/ui/widget.h"
#include "tests/support/test_support.h"

namespace {

TEST(Scenes, AdditiveLoadReportsProgressUpToOneThenBuildsContents) {
  engine::Engine e({.data_dir = {}, .content_dir = PANTRY_FIXTURES_DIR "/engine", .seed = 1, .fixed_time = {}});
  // Counts its living instances through the pointer, which shows when the scene's contents are
  // built and when they are freed.
  struct Contents : engine::SceneContents {
    int* alive;
    explicit Contents(int* a) : alive(a) { ++*alive; }
    ~Contents() override { --*alive; }
  };
  int alive = 0;
  e.scenes().register_scene("Mining", 5, [&] { return std::make_unique<Contents>(&alive); });
  auto op = e.scenes().load_additive("Mining");
  std::vector<float> progress;
  while (!op->done) {
    e.frame(1.0f / 60);
    progress.push_back(op->progress);
  }
  EXPECT_GT(progress.size(), 2u);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  // The check for more than two samples above keeps this index valid. Progress stays at or below
  // 0.9 until the frame that finishes the load, then jumps to 1.
  EXPECT_LE(progress[progress.size() - 2], 0.9f);
  EXPECT_EQ(alive, 1);
  EXPECT_TRUE(e.scenes().loaded("Mining"));
  // Unloading goes by the number given at registration, here 5, and one frame is enough to finish
  // it and free the contents.
  auto un = e.scenes().unload(5);
  e.frame(1.0f / 60);
  EXPECT_TRUE(un->done);
  EXPECT_EQ(alive, 0);
  // An unknown scene yields an operation that is already done, so a loop waiting on it like the
  // one above would end at once.
  EXPECT_TRUE(e.scenes().load_additive("Nowhere")->done);
}

TEST(Strings, PlaceholdersLocalesAndFallback) {
  engine::Strings s;
  auto loaded = s.load(PANTRY_FIXTURES_DIR "/engine/locale");
  ASSERT_TRUE(loaded) << loaded.error();
  ASSERT_EQ(s.locales().size(), 2u);
  EXPECT_EQ(s.get("Etc", "Greeting", {{"p", "Ana"}, {"p1", "30"}}), "Hello, Ana! You have 30 Receh.");
  s.select(1);
  EXPECT_EQ(s.selected_code(), "es");
  EXPECT_EQ(s.get("Etc", "Greeting", {{"p", "Ana"}, {"p1", "30"}}), "¡Hola, Ana! Tienes 30 Receh.");
  EXPECT_EQ(s.get("Etc", "Load2"), "Waking up the village...");  // missing in es: the first locale's
  // A key that no locale has comes back as its own text.
  EXPECT_EQ(s.get("Etc", "Nope"), "Nope");
  // A placeholder without an argument and an unclosed brace are both left as written.
  EXPECT_EQ(engine::Strings::fill("{p} and {q} and {", {{"p", "x"}}), "x and {q} and {");
  engine::Text t("label");
  // The arguments are set before bind, which fills the text straight away in the selected locale.
  t.args = {{"p", "Bo"}, {"p1", "2"}};
  s.bind(t, "Etc", "Greeting");
  EXPECT_EQ(t.text, "¡Hola, Bo! Tienes 2 Receh.");
  // A count of one takes the singular line where the table has one.
  s.set("es", "Etc", "Bottles", "{p} botellas");
  s.set("es", "Etc", "BottlesOne", "{p} botella");
  // The result is the key to look up, not the finished text: 1 gives BottlesOne, while 0 and 2
  // give the plural key.
  for (const auto& [n, key] : {std::pair{1LL, "BottlesOne"}, std::pair{0LL, "Bottles"}, std::pair{2LL, "Bottles"}})
    EXPECT_EQ(s.counted("Etc", "Bottles", n), key) << n;
  EXPECT_EQ(s.counted("Etc", "Greeting", 1), "Greeting");  // no singular line
}

TEST(Strings, ABadTableNamesItsFile) {
  test_support::TempFolder folder;
  const auto& d = folder.path();
  std::filesystem::create_directories(d / "en");
  std::ofstream(d / "locales.json") << R"([{"code":"en"}])";
  // The value is a number where text is expected; the error has to name both the file and the key.
  std::ofstream(d / "en" / "Etc.json") << R"({"a": 3})";
  engine::Strings s;
  auto loaded = s.load(d);
  EXPECT_FALSE(loaded);
  const std::string err = loaded.error();
  EXPECT_NE(err.find("Etc.json"), std::string::npos);
  EXPECT_NE(err.find("\"a\""), std::string::npos);
}

TEST(Preferences, RoundTripThroughTheFile) {
  test_support::TempFolder folder;
  const auto& d = folder.path();
  {
    // This object's scope ends before the file is opened again, so the values read below can come
    // from nowhere but the file.
    engine::Preferences p(d / "prefs.json");
    p.set_string("loginData", "guest");
    p.set_int("lang", 1);
    p.set_float("volume", 0.1f);
    p.set_string("gone", "x");
    p.delete_key("gone");
  }
  engine::Preferences p(d / "prefs.json");
  EXPECT_EQ(p.get_string("loginData"), "guest");
  EXPECT_EQ(p.get_int("lang"), 1);
  // Exact equality on purpose: 0.1 has no exact binary form, so digits lost in the file would show
  // here.
  EXPECT_EQ(p.get_float("volume"), 0.1f);
  EXPECT_FALSE(p.has_key("gone"));
  EXPECT_EQ(p.get_int("loginData", 7), 7);  // wrong kind: the fallback
  // A file that does not parse gives an empty set of preferences instead of an error.
  std::ofstream(d / "prefs.json") << "{broken";
  engine::Preferences damaged(d / "prefs.json");
  EXPECT_FALSE(damaged.has_key("lang"));
}

TEST(Random, BoundsAndDeterminism) {
  engine::Random a(42), b(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
  engine::Random r(7);
  bool saw_low = false, saw_high = false;
  // Floats just above 1 lie about 1.2e-7 apart, so a span of 0.0001 holds roughly 840 of them and
  // 20000 draws are plenty to hit the lower bound itself. The fixed seed keeps the outcome
  // repeatable.
  for (int i = 0; i < 20000; ++i) {
    int v = r.range(0, 3);
    ASSERT_GE(v, 0);
    // The upper bound is excluded for integers but allowed for floats below.
    ASSERT_LT(v, 3);
    saw_high |= v == 2;
    float f = r.range(1.0f, 1.0001f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 1.0001f);
    saw_low |= f == 1.0f;
  }
  EXPECT_TRUE(saw_low);
  EXPECT_TRUE(saw_high);
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 2), 5);
  EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

TEST(Clock, ManualClockFollowsGameTimeAndParsing) {
  auto start = engine::parse_iso8601("2026-12-22T23:59:59Z");
  ASSERT_TRUE(start);
  engine::Engine e({.data_dir = {}, .content_dir = PANTRY_FIXTURES_DIR "/engine", .seed = 1, .fixed_time = start});
  // Two seconds from 23:59:59 cross midnight, which gives second 1 of day 23.
  e.run_for(2.0);
  auto c = engine::civil(e.clock().now());
  EXPECT_EQ(c.day, 23);
  EXPECT_EQ(c.second, 1);
  // A space instead of the T and a missing zone are accepted; the time is taken as UTC and .5 is
  // written as .500.
  EXPECT_EQ(engine::format_iso8601(*engine::parse_iso8601("2026-01-02 03:04:05.5")), "2026-01-02T03:04:05.500Z");
  EXPECT_FALSE(engine::parse_iso8601("2026-13-01T00:00:00Z"));
  EXPECT_FALSE(engine::parse_iso8601("yesterday"));
  EXPECT_EQ(engine::parse_http_date("Tue, 22 Dec 2026 23:50:00 GMT"), engine::parse_iso8601("2026-12-22T23:50:00Z"));
  engine::ServerCorrectedClock sc;
  // After one observed server date the clock reads from that date on, whatever year the machine
  // has.
  sc.observe_server_date(*engine::parse_iso8601("2030-01-01T00:00:00Z"));
  EXPECT_EQ(engine::civil(sc.now()).year, 2030);
}

// A small tree: UI/Map/Mining, a button with a label, tagged "hide".
struct WidgetTree : ::testing::Test {
  // The root must be declared first, since the references below point to widgets it owns. Its
  // empty name adds nothing to paths.
  engine::Widget root{""};
  engine::Panel& ui = root.add<engine::Panel>("UI");
  engine::Panel& map = ui.add<engine::Panel>("Map");
  engine::Button& btn = map.add<engine::Button>("Mining");
  int clicks = 0;
  void SetUp() override {
    btn.add<engine::Text>("Label").text = "Mining";
    btn.on_click = [this] { ++clicks; };
    btn.tag = "hide";
  }
};

TEST_F(WidgetTree, PathsFindTheWidgetAndTheLabelIsItsTextChild) {
  EXPECT_EQ(btn.path(), "UI/Map/Mining");
  EXPECT_EQ(root.find("UI/Map/Mining"), &btn);
  EXPECT_EQ(btn.label(), "Mining");
}

TEST_F(WidgetTree, ACloneKeepsKindFieldsAndChildrenButNotThePendingEnd) {
  auto copy = btn.clone();
  // The copied handler still captures this fixture, so clicking the copy raises the same counter.
  static_cast<engine::Button&>(*copy).click();
  EXPECT_EQ(clicks, 1);
  auto& tmpl = ui.add<engine::Text>("Template");
  tmpl.text = "Hello {p}";
  tmpl.args = {{"p", "Bo"}};
  tmpl.add<engine::Image>("Icon").sprite = "copper";
  tmpl.destroy_after(0.1f);
  auto text_copy = tmpl.clone();
  auto* t = dynamic_cast<engine::Text*>(text_copy.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "Hello {p}");
  EXPECT_EQ(t->args.at("p"), "Bo");
  EXPECT_EQ(t->find_as<engine::Image>("Icon")->sprite, "copper");
  EXPECT_EQ(t->parent(), nullptr);
  // Ten times the template's delay of 0.1 passes, so a copy that had inherited the countdown would
  // be destroyed by now.
  text_copy->advance(1.0f);
  EXPECT_FALSE(text_copy->destroyed());
}

TEST_F(WidgetTree, AnUnusableButtonIgnoresClicks) {
  btn.usable = false;
  btn.click();
  EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetTree, TagsFindTheirWidgetsAndAnInactiveParentHidesItsChildren) {
  std::vector<engine::Widget*> hidden;
  root.find_by_tag("hide", hidden);
  EXPECT_EQ(hidden, std::vector<engine::Widget*>{&btn});
  EXPECT_TRUE(btn.active_in_hierarchy());
  map.set_active(false);
  EXPECT_FALSE(btn.active_in_hierarchy());
}

TEST_F(WidgetTree, ADeferredDestroyEndsTheWidgetOnlyOnceItsTimeIsUp) {
  btn.destroy_after(1.0f);
  root.advance(0.5f);
  root.collect_destroyed();
  EXPECT_NE(root.find("UI/Map/Mining"), nullptr);
  // 0.5 and 0.6 add up to 1.1, past the delay of 1.
  root.advance(0.6f);
  root.collect_destroyed();
  EXPECT_EQ(root.find("UI/Map/Mining"), nullptr);
}

}  // namespace

namespace {

// The stage only descends where something moves, counts down or waits for removal: widgets
// that become busy deep in the tree, move between trees or are cloned must still be reached.
TEST(Widgets, BusyWidgetsAreReachedWhereverTheyLive) {
  engine::Widget root("");
  auto& ui = root.add<engine::Panel>("UI");
  auto& deep = ui.add<engine::Panel>("A").add<engine::Panel>("B").add<engine::Image>("Icon");
  EXPECT_EQ(root.busy_count(), 0);
  deep.set_velocity({2, 0});
  root.advance(0.5f);
  // A velocity of 2 per second over half a second moves the icon by 1.
  EXPECT_FLOAT_EQ(deep.local_position.x, 1.0f);
  EXPECT_EQ(root.busy_count(), 1);

  // a subtree moved out takes its count along, and into another tree brings it
  auto moved = ui.detach(ui.child("A"));
  EXPECT_EQ(root.busy_count(), 0);
  root.advance(1.0f);
  // The detached branch no longer gets the root's time, so the icon stays at 1.
  EXPECT_FLOAT_EQ(deep.local_position.x, 1.0f);
  ui.adopt(std::move(moved));
  // The clone takes over position and velocity, so both icons start at 1, move by 2 in the next
  // second and end at 3.
  auto copy = ui.child("A")->clone();
  auto& copied_icon = *copy->find("B/Icon");
  // Renamed because its sibling is also called A, and the paths below must tell the two apart. The
  // icon reference stays valid, as only the ownership moves.
  ui.adopt(std::move(copy)).set_name("Copy");
  EXPECT_EQ(root.busy_count(), 2);
  root.advance(1.0f);
  EXPECT_FLOAT_EQ(deep.local_position.x, 3.0f);
  EXPECT_FLOAT_EQ(copied_icon.local_position.x, 3.0f);

  // stopped widgets leave the count; a destroyed one inside a quiet branch is still removed
  deep.set_velocity({});
  copied_icon.set_velocity({});
  EXPECT_EQ(root.busy_count(), 0);
  root.find("UI/Copy/B")->destroy();
  ui.child("A")->destroy_after(0.25f);
  root.advance(0.1f);
  root.collect_destroyed();
  EXPECT_EQ(root.find("UI/Copy/B"), nullptr);
  EXPECT_NE(root.find("UI/A"), nullptr);
  // 0.1 and 0.2 make 0.3, past the delay of 0.25.
  root.advance(0.2f);
  root.collect_destroyed();
  EXPECT_EQ(root.find("UI/A"), nullptr);
  EXPECT_EQ(root.busy_count(), 0);
}

}  // namespace

TEST(Audio, PlaysAndStopsReachTheOutput) {
  // Writes each call as one line of text, with the master volume in tenths, so 0.5 appears as 5.
  struct Recorder : engine::AudioOutput {
    std::vector<std::string> log;
    void start(const std::string& player, const engine::AudioSource& s, float master) override {
      log.push_back("start " + player + " " + s.clip + (s.loop ? " loop" : "") + " " + std::to_string(int(master * 10)));
    }
    void stop(const std::string& player) override { log.push_back("stop " + player); }
  } out;
  engine::Audio audio;
  audio.play("click4");  // no output yet: only recorded
  audio.set_output(&out);
  audio.master_volume = 0.5f;
  audio.play_on("BGM", "Mining", true);
  // A muted player's sound is still listed as played but never reaches the output.
  audio.player("Reel").mute = true;
  audio.play("Reel");
  audio.stop("BGM");
  // Stopping a name that was never played sends nothing to the output.
  audio.stop("nobody");
  // With the output taken away, the next sound is recorded only.
  audio.set_output(nullptr);
  audio.play("duit");
  EXPECT_EQ(out.log, (std::vector<std::string>{"start BGM Mining loop 5", "stop BGM"}));
  EXPECT_EQ(audio.played, (std::vector<std::string>{"click4", "Mining", "Reel", "duit"}));
}
