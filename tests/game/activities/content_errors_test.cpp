// A bad authored file stops the session with an error naming the file, the entry and the
// fault: the area, fishing, farm and breeding loaders and the buff and skill definitions,
// each from a small valid file and one fault at a time.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "game/activities/activity_content.h"
#include "game/activities/farming/farm_content.h"
#include "game/activities/fishing.h"
#include "game/activities/spawn_node.h"
#include "tests/support/test_support.h"

namespace game {
namespace {

using nlohmann::json;

// The counts matter to the loader: five skins for tool levels 0 to 4, and four images for the one
// node. The optional "name" and "spawner" are left out, and the cases below add them only in a
// broken form. Each call parses a new value, so a fault put into one copy does not reach the next.
json nodes() {
  return json::parse(R"({"Mining": {"animations": ["idle", "strike", "skill", "skill_idle"],
    "skins": ["s0", "s1", "s2", "s3", "s4"],
    "nodes": [{"tag": "Rock", "type": "Mineral", "max_hp": 10, "speed": 8, "images": ["a", "b", "c", "d"]}]}})");
}
// Five bite ranges serve rod levels 0 to 4, so erasing one leaves four and is already a fault. The
// eight animations are likewise the exact number the loader asks for.
json fishing() {
  return json::parse(R"({"bite_ranges": [[40, 70], [35, 65], [30, 60], [25, 55], [20, 50]],
    "baits": [{"id": 1, "level": 1, "buff": "Bait"}],
    "animations": ["a", "b", "c", "d", "e", "f", "g", "h"], "skins": ["s0", "s1", "s2", "s3", "s4"]})");
}
// The seed does not regrow, so it needs no regrow_time; turning "regrows" on without adding one is
// a fault.
json farm() { return json::parse(R"({"lots": 2, "sickle_reach": [0, 1], "seeds": [{"plant": 1}]})"); }
json breeding() { return json::parse(R"({"pens": 2, "parents": [{"name": "Hen", "kind": 1, "spawn_time": 30}]})"); }
// "levels" and "duration" run in parallel, one duration for each level. The skill below refers to
// this buff by its id, B1, so the two have to be changed together.
json buffs() { return json::parse(R"([{"id": "B1", "levels": [{"ASPD": 1}], "duration": [20]}])"); }
json skills() { return json::parse(R"([{"id": "S1", "name": "Skill", "type": "passive", "buff": "B1"}])"); }

// One fault and the message it must cause. The base has to be the valid text of the same file,
// since the changed text is written under that name while the other files keep their valid
// content.
struct Case {
  const char* what;
  const char* file;
  std::function<json()> base;
  std::function<void(json&)> fault;
  std::string error;  // the whole message
};

// Writes the valid small set with one file replaced, runs every loader, and returns the
// first content error ("" when all loaded).
std::string load_with(const test_support::TempFolder& dir, const std::string& file, const json& text) {
  // A file name that matches no entry, such as "", leaves the whole set valid; the first check of
  // the test relies on this.
  const std::vector<std::pair<std::string, json>> files = {
      {Node_Area_Definition::kFile, nodes()},  {Fishing_Definition::kFile, fishing()},
      {FarmDefinition::kFile, farm()},         {BreedingDefinition::kFile, breeding()},
      {kBuffsFile, buffs()},                   {kSkillsFile, skills()}};
  // Every file is written again on each call, which also removes the fault of the call before, so
  // one folder serves all the cases. Each stream is a temporary that closes at the end of its
  // statement, so the text is on disk before the loaders run.
  for (const auto& [name, body] : files) {
    std::filesystem::create_directories((dir.path() / name).parent_path());
    std::ofstream(dir.path() / name) << (name == file ? text : body).dump();
  }
  // A new Content for each call starts with nothing read from the files of an earlier case.
  engine::Content content(dir.path());
  try {
    // The first loader to throw ends the run and the later ones are skipped. That hides nothing
    // here, because at most one file is faulty at a time. Only the Mining area is loaded, so the
    // node faults have to sit under that key or in its absence.
    Node_Area_Definition::load(content, "Mining");
    Fishing_Definition::load(content);
    FarmDefinition::load(content);
    BreedingDefinition::load(content);
    Activity_Definitions defs;
    load_definitions(content, defs);
  } catch (const engine::ContentError& e) {
    // Only a ContentError becomes a result to compare. Another kind of exception leaves this
    // function and fails the test instead of passing for a message.
    return e.what();
  }
  return "";
}

TEST(ActivityContentErrors, EachLoaderNamesTheFileTheEntryAndTheFault) {
  test_support::TempFolder dir;
  // This has to hold before the cases mean anything: if the small set had an error of its own,
  // that error could be reported in place of the planted one. Hence an ASSERT, which stops the
  // test.
  ASSERT_EQ(load_with(dir, "", json()), "") << "the small set itself is valid";
  const std::string n = Node_Area_Definition::kFile, f = Fishing_Definition::kFile, fa = FarmDefinition::kFile,
                    b = BreedingDefinition::kFile;
  // The entry named in a message depends on how deep the fault lies: a missing area is reported
  // under "Mining", a bad node under its tag "Rock". With a duplicate, the later entry can be the
  // one blamed: Duck repeats kind 1 of Hen, and the message names Duck. When "lots" is a text, the
  // message has only the file and the key, with no entry.
  const std::vector<Case> cases = {
      {"area missing", Node_Area_Definition::kFile, nodes, [](json& j) { j.erase("Mining"); },
       n + ": entry Mining: area missing"},
      {"no nodes", Node_Area_Definition::kFile, nodes, [](json& j) { j["Mining"]["nodes"] = json::array(); },
       n + ": entry Mining: no nodes"},
      {"node type", Node_Area_Definition::kFile, nodes, [](json& j) { j["Mining"]["nodes"][0]["type"] = "Fish"; },
       n + ": entry Rock: type must be Mineral or Logs"},
      {"node sprites", Node_Area_Definition::kFile, nodes,
       [](json& j) { j["Mining"]["nodes"][0]["images"] = json::array({"a"}); },
       n + ": entry Rock: needs four sprites (damaged to intact)"},
      {"node name of the wrong type", Node_Area_Definition::kFile, nodes,
       [](json& j) { j["Mining"]["nodes"][0]["name"] = 3; }, n + ": entry Rock: \"name\" has the wrong type"},
      {"area skins", Node_Area_Definition::kFile, nodes, [](json& j) { j["Mining"]["skins"] = json::array(); },
       n + ": entry Mining: needs a player skin for tool levels 0 to 4"},
      {"spawner", Node_Area_Definition::kFile, nodes, [](json& j) { j["Mining"]["spawner"] = json::array({1}); },
       n + ": entry spawner: must be [x, y]"},
      {"bite range", Fishing_Definition::kFile, fishing, [](json& j) { j["bite_ranges"][0] = json::array({1}); },
       f + ": entry bite_ranges: each range is [from, to]"},
      {"bite range of text", Fishing_Definition::kFile, fishing,
       [](json& j) { j["bite_ranges"][0] = json::array({"a", "b"}); }, f + ": entry bite_ranges: each range is [from, to]"},
      {"rod levels", Fishing_Definition::kFile, fishing, [](json& j) { j["bite_ranges"].erase(0); },
       f + ": entry bite_ranges: needs a range for rod levels 0 to 4"},
      {"bait level", Fishing_Definition::kFile, fishing, [](json& j) { j["baits"][0]["level"] = 0; },
       f + ": entry bait 1: level starts at 1"},
      {"bait buff", Fishing_Definition::kFile, fishing, [](json& j) { j["baits"][0].erase("buff"); },
       f + ": entry bait 1: missing \"buff\""},
      {"animations", Fishing_Definition::kFile, fishing, [](json& j) { j["animations"] = json::array({"a"}); },
       f + ": entry animations: needs eight animations"},
      {"no lots", FarmDefinition::kFile, farm, [](json& j) { j["lots"] = 0; },
       fa + ": entry lots: at least one lot is needed"},
      {"lots of the wrong type", FarmDefinition::kFile, farm, [](json& j) { j["lots"] = "two"; },
       fa + ": \"lots\" has the wrong type"},
      {"regrowing without a time", FarmDefinition::kFile, farm, [](json& j) { j["seeds"][0]["regrows"] = true; },
       fa + ": entry seed 1: a regrowing plant needs a regrow_time above 0"},
      {"plant twice", FarmDefinition::kFile, farm, [](json& j) { j["seeds"].push_back({{"plant", 1}}); },
       fa + ": entry seed 1: plant listed twice"},
      {"no pens", BreedingDefinition::kFile, breeding, [](json& j) { j["pens"] = 0; },
       b + ": entry pens: at least one pen is needed"},
      {"kind zero", BreedingDefinition::kFile, breeding, [](json& j) { j["parents"][0]["kind"] = 0; },
       b + ": entry Hen: kind ids start at 1"},
      {"kind twice", BreedingDefinition::kFile, breeding,
       [](json& j) { j["parents"].push_back({{"name", "Duck"}, {"kind", 1}, {"spawn_time", 5}}); },
       b + ": entry Duck: kind listed twice"},
      {"buff twice", kBuffsFile, buffs, [](json& j) { j.push_back(j[0]); },
       std::string(kBuffsFile) + ": entry B1: buff id used twice"},
      {"buff durations", kBuffsFile, buffs, [](json& j) { j[0]["duration"] = json::array({1, 2}); },
       std::string(kBuffsFile) + ": entry B1: \"duration\" and \"levels\" differ in length"},
      {"unknown attribute", kBuffsFile, buffs, [](json& j) { j[0]["levels"][0] = {{"SPEEDY", 1}}; },
       std::string(kBuffsFile) + ": entry B1: unknown attribute \"SPEEDY\""},
      {"skill type", kSkillsFile, skills, [](json& j) { j[0]["type"] = "sometimes"; },
       std::string(kSkillsFile) + ": entry S1: type must be \"active\" or \"passive\""},
  };
  for (const auto& c : cases) {
    // The fault is applied to a fresh copy, so faults do not add up from case to case.
    json text = c.base();
    c.fault(text);
    // The whole message is compared, so a change of wording in a loader shows up here. EXPECT lets
    // the remaining cases run after a mismatch, and the case's label tells which one failed.
    EXPECT_EQ(load_with(dir, c.file, text), c.error) << c.what;
  }
}

}  // namespace
}  // namespace game
