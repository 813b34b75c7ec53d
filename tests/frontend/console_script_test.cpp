// `pantry console` as a player's script runs it: the real program with its embedded game
// server, a new guest account, a first action, then a second run on the same data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/device/atomic_file.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct ConsoleRun {
  int status = -1;
  std::vector<std::string> lines;  // stdout, one answer a line
};

ConsoleRun run_console(const test_support::TempFolder& dir, const std::string& name, const std::string& script) {
  const fs::path in = dir.path() / (name + ".txt"), out = dir.path() / (name + ".out");
  std::ofstream(in) << script;
  const std::string command = "'" + std::string(PANTRY_BINARY_DIR) + "/pantry-game' console --data '" +
                              (dir.path() / "data").string() + "' --seed 1 < '" + in.string() + "' > '" +
                              out.string() + "' 2> '" + (dir.path() / (name + ".err")).string() + "'";
  ConsoleRun r;
  r.status = std::system(command.c_str());
  std::istringstream text(engine::read_file(out).value_or(""));
  for (std::string line; std::getline(text, line);) r.lines.push_back(line);
  return r;
}

TEST(ConsoleScript, ANewGuestPlaysAndTheNextRunComesBackHome) {
  test_support::TempFolder dir;
  const ConsoleRun first = run_console(dir, "first",
                                "wait 6\nlogin guest\nwait 6\n"
                                "type Register/TabUserName/Name Marigold\ntap Register/TabUserName/OK\nwait 5\n"
                                "tap Skip tutorial\nwait 4\ngo Mining\nstrike\nwait 1\nstate\nquit\n");
  ASSERT_EQ(first.status, 0);
  ASSERT_EQ(first.lines.size(), 13u);
  EXPECT_EQ(first.lines[1], "accepted the privacy policy; pressed Register/TabLogin/Guest");
  for (size_t i : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) EXPECT_EQ(first.lines[i], "ok") << "line " << i;
  EXPECT_EQ(first.lines.back(), "bye");
  const auto played = nlohmann::json::parse(first.lines[11]);
  EXPECT_EQ(played["area"], "Mining");
  EXPECT_EQ(played["username"], "Marigold");
  EXPECT_EQ(played["loginData"], "guest");
  EXPECT_LT(played["m_CurrEnergy"].get<float>(), played["m_MaxEnergy"].get<float>());  // the strike cost energy

  const ConsoleRun second = run_console(dir, "second", "wait 8\nwait 5\nstate\nquit\n");
  ASSERT_EQ(second.status, 0);
  ASSERT_EQ(second.lines.size(), 4u);
  const auto back = nlohmann::json::parse(second.lines[2]);
  EXPECT_EQ(back["area"], "Home");  // a returning guest signs in by itself and goes home
  EXPECT_EQ(back["username"], "Marigold");
  // Asleep at home since the start: the energy of the time away and of the sleep comes back.
  EXPECT_GE(back["m_CurrEnergy"].get<float>(), played["m_CurrEnergy"].get<float>());
  EXPECT_LE(back["m_CurrEnergy"].get<float>(), played["m_MaxEnergy"].get<float>());
  EXPECT_EQ(back["m_Receh"], played["m_Receh"]);
}

// The first listed quest with a reward waiting: its group and its row (from 1) in the group.
std::pair<std::string, int> first_reward(const nlohmann::json& state) {
  std::map<std::string, int> rows;
  for (const auto& q : state["planner"]["quests"]) {
    const std::string group = q["m_QuestGroup"];
    const int row = ++rows[group];
    if (q["m_Reward"].get<int>() > 0) return {group, row};
  }
  return {"", 0};
}

TEST(ConsoleScript, APlannerRewardArrivesFromTheServerAndTheQuestsComeBackAfterARestart) {
  test_support::TempFolder dir;
  std::string play =
      "wait 6\nlogin guest\nwait 6\ntype Register/TabUserName/Name Marigold\ntap Register/TabUserName/OK\nwait 5\n"
      "tap Skip tutorial\nwait 4\ngo Mining\n";
  for (int i = 0; i < 24; ++i) play += "strike\nwait 1.5\n";
  // `settle` waits for the client's own requests: every tutorial reward has come back.
  const ConsoleRun first = run_console(dir, "first", play + "settle\nstate\nquit\n");
  ASSERT_EQ(first.status, 0);
  ASSERT_GE(first.lines.size(), 2u);
  const auto played = nlohmann::json::parse(first.lines[first.lines.size() - 2]);
  const auto [group, row] = first_reward(played);
  ASSERT_FALSE(group.empty()) << "mining reached no quest level";
  EXPECT_GT(played["planner"]["m_RewardPlannerCount"].get<int>(), 0);

  // The figures before the claim are read in the same run, once the start-up's requests
  // are answered; the claim's rewards once its own are.
  const ConsoleRun claim = run_console(dir, "claim",
                                       "wait 8\nwait 5\nsettle\nstate\nplanner\ngroup " + group + "\nclaim " +
                                           std::to_string(row) + "\nwait 5\nsettle\nstate\nquit\n");
  ASSERT_EQ(claim.status, 0);
  ASSERT_EQ(claim.lines.size(), 11u);
  EXPECT_EQ(claim.lines[2], "ok") << "the start-up's requests answered";
  EXPECT_EQ(claim.lines[6], "ok") << "the claim button";
  EXPECT_EQ(claim.lines[8], "ok") << "the claim's requests answered";
  const auto before = nlohmann::json::parse(claim.lines[3]);
  const auto claimed = nlohmann::json::parse(claim.lines[9]);
  EXPECT_EQ(first_reward(before), std::make_pair(group, row));
  EXPECT_EQ(claimed["m_AnanasToken"].get<int>(), before["m_AnanasToken"].get<int>() + 1);
  EXPECT_EQ(claimed["m_EnergyBottle"][0].get<int>(), before["m_EnergyBottle"][0].get<int>() + 1);
  EXPECT_NE(first_reward(claimed), std::make_pair(group, row));

  const ConsoleRun again = run_console(dir, "again", "wait 8\nwait 5\nsettle\nstate\nquit\n");
  ASSERT_EQ(again.status, 0);
  ASSERT_GE(again.lines.size(), 2u);
  const auto back = nlohmann::json::parse(again.lines[again.lines.size() - 2]);
  EXPECT_EQ(back["planner"]["quests"], claimed["planner"]["quests"]);
  EXPECT_EQ(back["m_AnanasToken"], claimed["m_AnanasToken"]);
}

}  // namespace
