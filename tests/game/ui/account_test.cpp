// The account page against the player state: the user name, the masteries, the tool levels
// and one tool's stats and skills.
#include <gtest/gtest.h>

#include "game/server/api_manager.h"
#include "game/ui/account.h"
#include "tests/game/ui/ui_session.h"

namespace {

TEST(AccountPage, ShowsTheMasteriesAndToolsOfThePlayerState) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto& p = *game::Player_Data::m_Instance;
  game::API_Manager::m_Instance->m_UserData.data.username = "Ñandú_42";
  p.m_PlayerLevelMastery = {3, 0, 1, 10};
  p.m_CurrExpPlayer = {120, 0, 5, 900};
  p.m_RequiredExp = {400, 100, 150, 2000};
  p.m_LevelTool = {2, 0, 1, 4, 3, 1};
  const auto page = s.run("account", {});
  ASSERT_TRUE(page) << page.message;
  EXPECT_EQ(page.message,
            "USERNAME = Ñandú_42\n"
            "  Mining: Level 3, 120/400\n"
            "  Carpentry: Level 0, 0/100\n"
            "  Farming: Level 1, 5/150\n"
            "  Fishing: Level 10, 900/2000\n"
            "  Mining tool LV 3, Damage 5\n  Carpentry tool LV 1, Damage 2\n  Fishing tool LV 2, Time 35s/65s\n"
            "  Farming tool LV 5, Tile Sickled 11\n  Breeding tool LV 4, Kills 5 Mob\n  Mining node LV 2");
  auto& account = *game::Account::m_Instance;
  // Each tool's picture is the one of its level.
  const char* pictures[] = {"Miner Iron Pickaxe", "Woodcutter Wooden Axe", "Angler Oak Rod", "sickle", "barn", "Rock1"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(account.m_ToolImage[i]->sprite, pictures[i]) << i;
  // A tool level past its table shows "-" (a tool table shorter than the levels).
  p.m_LevelTool[0] = 9;
  EXPECT_NE(s.run("account", {}).message.find("Mining tool LV 10, Damage -"), std::string::npos);
  EXPECT_FLOAT_EQ(account.m_Masteries[0].level_bar->value, 0.3f);
  EXPECT_EQ(account.m_CurrPlayerLevel, p.m_PlayerLevelMastery);
  // The skill buttons show only for masteries reached.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(account.m_Masteries[i].info->active(), p.m_PlayerLevelMastery[i] > 0) << i;
  EXPECT_FALSE(account.m_Root->active());  // closed again
  // One creature a tap (the fixture's level-0 pen tool) reads in the singular.
  p.m_LevelTool[4] = 0;
  ASSERT_TRUE(s.run("lang", {"es"}));
  const std::string es = s.run("account", {}).message;
  EXPECT_NE(es.find(", Recoge " + std::to_string(p.m_InfoBreedingTool[0]) + " criatura\n"), std::string::npos) << es;
}

TEST(AccountPage, OneToolsStatsAndSkillsAtItsLevels) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto& p = *game::Player_Data::m_Instance;
  p.m_PlayerLevelMastery = {2, 0, 1, 1};  // mining, carpentry, farming, fishing
  p.m_LevelTool = {1, 0, 3, 2, 4, 0};
  p.m_InfoMiningTool = {2, 3, 4};
  p.m_InfoMiningTool2 = {1, 5, 6};
  p.m_InfoFishingTool = {{8, 12}, {7, 11}, {6, 10}, {5.5f, 8}};
  p.m_InfoFarminTool = {1, 2, 6};
  p.m_InfoCarpantryTool = {7};
  p.m_InfoBreedingTool = {1, 2, 3, 4, 9};
  p.m_InfoSkillMining = std::vector<int32_t>(30, 0);
  p.m_InfoSkillMining[1] = 4;    // active at L-1
  p.m_InfoSkillMining[11] = 2;   // first passive at L+9
  struct Case {
    int tool;
    const char* text;
  };
  const auto& d = p.m_DataMining;
  const std::string mining = "MINING TOOL\n  Damage = 3\n  INSTANT DESTROY A NODE AND GIVE YOU DROPS AS MUCH AS 4 NODES, "
                             "COOLDOWN " + std::to_string(d[1]) + " SECONDS\n  SKILLS 1 = " + std::to_string(d[11]) +
                             "% CHANCE DUPLICATE A INGREDIENT FROM NODE DROPPED BY 2 AMOUNT; SKILLS 2 = INCREASE THE "
                             "SELLING PRICE OF INGREDIENTS FROM MINING BY " + std::to_string(d[21]) + "%";
  const Case cases[] = {
      {0, mining.c_str()},
      {1, "CARPENTRY TOOL\n  Damage = 7  Drop = 1\n  -\n  -"},  // carpentry mastery not reached
      {2, nullptr},
      {3, "FARMING TOOL\n  Tile = 3X3\n  X2 YOUR CROPSES FROM"},
      {4, "BREEDING TOOL\n  KILLS = 9 PER TAP\n  -\n  -"},
      {5, "MINING NODE\n  Drop = 5\n  -\n  -"},
  };
  for (const auto& c : cases) {
    const auto r = s.run("tool", {std::to_string(c.tool)});
    ASSERT_TRUE(r) << r.message;
    if (c.tool == 2) {
      EXPECT_TRUE(r.message.starts_with("FISHING TOOL\n  Speed = 5.5 SEC - 8 SEC\n  REDUCE")) << r.message;
    } else {
      EXPECT_TRUE(r.message.starts_with(c.text)) << c.tool << ": " << r.message;
    }
  }
  EXPECT_FALSE(s.run("tool", {"6"}));
  // In Spanish the same page.
  ASSERT_TRUE(s.run("lang", {"es"}));
  EXPECT_TRUE(s.run("tool", {"5"}).message.starts_with("VETA DE MINA\n  Botín = 5")) << s.run("tool", {"5"}).message;
}

}  // namespace
