// A session built on a damaged content folder stops with an error naming the file and entry,
// whatever the damage: wrong root, numbers out of range, texts where numbers belong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "game/world.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Replaces one content file at a time with damaged text, builds a session on the result and checks
// that the reported error leads to the cause. A table of cases drives this, each giving the file,
// its new text and the entry the message must name. Every case gets its own copy of the content,
// so no damage carries over to the next. A second test builds and briefly runs a session on the
// content as shipped.
struct Damage {
  const char* file;
  const char* text;
  const char* entry;  // what the error must name besides the file
};

// Returns the world's error, or an empty string if the world was built in spite of the damage,
// which then fails the caller's search for the file name.
std::string build_error(const Damage& d) {
  // a folder of this process's own: parallel runs of the suite never share it
  test_support::TempFolder scratch("pantry-content-errors");
  const fs::path dir = scratch.path() / "content";
  // Copies the whole tree, so the file written next is the only one that differs.
  fs::copy(PANTRY_CONTENT_DIR, dir, fs::copy_options::recursive);
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // engine reads the folder.
  std::ofstream(dir / d.file, std::ios::trunc) << d.text;
  engine::EngineOptions o;
  o.content_dir = dir;
  o.seed = 1;
  engine::Engine engine(o);
  game::World world(engine, game::Settings{});
  // Returned as a string of its own, since world, engine and folder are all destroyed on return.
  return world.ok() ? std::string() : world.error();
}

TEST(ContentErrors, DamagedFilesNameTheirFileAndEntry) {
  // Several numbers are valid JSON but too big for their type: 1e10 and 3e9 exceed a 32-bit int,
  // and 1e300 exceeds a float. 1e999 doesn't even fit a double, so only the file can be named.
  // With a wrong root there is no entry either, and the file name stands in both places. List
  // entries are named by position from 1: in "event_ranks #2" the limit 2 follows 3, so the ranks
  // don't rise.
  const Damage cases[] = {
      {"farming/farm.json", R"({"lots": 1e10})", "lots"},
      {"farming/farm.json", R"({"lots": 555555555555555555555})", "lots"},
      {"farming/farm.json", R"({"lots": "three"})", "lots"},
      {"farming/farm.json", R"([1, 2])", "farm.json"},
      {"breeding/breeding.json", R"({"pens": 2.5e9})", "pens"},
      {"breeding/breeding.json", R"({"pens": 3, "parents": [{"name": "Hen", "kind": 1, "spawn_time": 1e10}]})", "Hen"},
      {"activities/nodes.json", R"({"Mining": {"nodes": [{"tag": "Rock", "max_hp": 1e999}]}})", "nodes.json"},
      {"activities/nodes.json", R"({"Mining": {"nodes": [{"tag": "Rock", "type": "Mineral", "max_hp": 3e9}]}})", "Rock"},
      {"activities/nodes.json", R"({"Mining": []})", "Mining"},
      {"activities/fishing.json", R"({"bite_ranges": [["1", 2]]})", "bite_ranges"},
      {"activities/fishing.json", R"("fish")", "fishing.json"},
      {"activities/display.json", R"({"m_InfoMining": [1, 2, 3]})", "m_InfoMining"},
      {"activities/display.json", R"({"m_InfoMining": ["InfoMining0", "InfoMining1", "Rock Fury"]})", "Rock Fury"},
      {"activities/attributes.json", R"({"base": {"ASPD": 1e300}})", "base"},
      {"activities/masteries.json", R"({"Mining": {"name": "M", "types": [7]}})", "Mining"},
      {"items.json", R"(17)", "items.json"},
      {"scene_values.json", R"({"m_MaxEnergy": "full"})", "m_MaxEnergy"},
      {"scene_values.json", R"({"m_LevelTool": [1, 9999999999]})", "m_LevelTool"},
      {"master_data.json", R"({"Buyable": {"Seeds": [{"id": "S1", "price": 9999999999}]}})", "Seeds"},
      {"shop/rupy_shop.json", R"({"rows": [{"kind": "chest", "title": "T", "description": "D", "price": 5}]})", "chest"},
      {"shop/rupy_shop.json",
       R"({"rows": [{"kind": "crafting_chest", "title": "T", "description": "D", "price": 5, "items": [{"name": "Gold Bar", "amount": 1}]}]})",
       "Gold Bar"},
      {"rewards/currency.json", R"({"daily_login": [{"text": "1 Rupy", "grant": "gem", "amount": 1}], "event_ranks": [], "social_claims": []})",
       "daily_login #1"},
      {"rewards/currency.json",
       R"({"daily_login": [], "event_ranks": [{"up_to": 3, "rupy": 1, "bottles": 1, "minutes": 10, "bait": 1}, {"up_to": 2, "rupy": 1, "bottles": 1, "minutes": 10, "bait": 1}], "social_claims": []})",
       "event_ranks #2"},
      {"rewards/currency.json", R"({"daily_login": [], "event_ranks": []})", "social_claims"},
      {"rewards/currency.json",
       R"({"daily_login": [], "event_ranks": [], "social_claims": [{"name": "a", "rupy": 1}, {"name": "b", "rupy": 1}, {"name": "c", "rupy": 1}, {"name": "d", "rupy": 1}], "review_rupy": "three"})",
       "review_rupy"},
      {"ads/rewards.json", R"({"energy": {"bottles10": 1}, "rupy": {"bait": "ten"}})", "rupy"},
      {"ads/rewards.json", R"({"energy": {"bottles10": 1}})", "rupy"},
      {"ads/rewards.json",
       R"({"energy": {"bottles10": 1}, "rupy": {"bait": 10}, "luck": {"rupy": 1}, "everywhere": {"bait": 1, "rupy": 1, "receh": 1}, "energy_out": {"energy": 1, "skill_cooldown_seconds": 1}, "sleep": {"energy": 1}, "shop_receh": {"percent_of_next_house": -2, "top_house": 1}})",
       "shop_receh"},
  };
  for (const auto& d : cases) {
    const std::string error = build_error(d);
    // Only the last part of the path is required: "farming/farm.json" is searched for as
    // "farm.json".
    EXPECT_NE(error.find(fs::path(d.file).filename().string()), std::string::npos) << d.file << " " << d.text << ": " << error;
    EXPECT_NE(error.find(d.entry), std::string::npos) << d.file << " " << d.text << ": " << error;
  }
}

// The other tests run on the fixtures' balance tables; the shipped ones must build a session too.
TEST(ContentErrors, TheShippedContentBuildsASession) {
  // Passes the shipped folder explicitly, in place of the one the options would otherwise use.
  engine::Engine engine(test_support::engine_options(1, {}, test_support::kTestTime, PANTRY_CONTENT_DIR));
  game::World world(engine, game::Settings{});
  // Stops here on failure, so the engine isn't run on a world that was never built.
  ASSERT_TRUE(world.ok()) << world.error();
  engine.run_for(1.0);
  // Asked again after a second of running, as an error may appear only once the session is under
  // way.
  EXPECT_TRUE(world.ok()) << world.error();
}

}  // namespace
