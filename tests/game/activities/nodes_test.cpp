// Mining and carpentry areas: the node's strike gate and routine, sprites, breaking,
// loot with its bonuses, the skill button and the mirror into the player state.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/activities/activity_manager.h"
#include "game/activities/activity_session.h"
#include "game/activities/buff_manager.h"
#include "game/activities/object_pool.h"
#include "game/activities/spawn_node.h"
#include "game/items/inventory.h"
#include "session_fixture.h"
#include "tests/support/game_support.h"

namespace game {
namespace {

using testing::Session;

using test_support::held;

// Plays mining and carpentry in a full session and checks what a strike does to the node, the
// energy, the loot, the mastery and the player's data. Some tests strike the node and let engine
// time pass until the blow lands; others call the activity manager's action directly to get loot
// without a node routine. Managers are reached through their static instances, so an area must be
// entered first, and the spawner's instance is gone once the area is left. The object pool test
// needs no session.
struct Mining : ::testing::Test {
  Session s;
  // Done here and not in a constructor because ASSERT macros return from the function and need one
  // that returns void.
  void SetUp() override {
    s.enter("Mining", e_Activities::Mining);
    ASSERT_NE(Spawn_Node::m_Instance, nullptr);
    ASSERT_NE(node(), nullptr);
  }
  // Looked up anew on each call, since a broken node is replaced and an older reference then no
  // longer means the current one.
  GameObject_Node* node() { return Spawn_Node::m_Instance->current(); }
  // Starts a strike and runs 0.35 seconds, enough for the blow to land before hit points are read.
  void strike(int damage) {
    node()->f_Damage(damage, true);
    s.engine.run_for(0.35);
  }
};

TEST_F(Mining, SpritesFollowHitPointsAndTheNodeBreaks) {
  GameObject_Node& n = *node();
  // With strikes of 4 the node goes 10, 6, 2 and then breaks, passing each sprite case once.
  n.m_MaxHP = 10;
  n.t_Hp = 10;
  EXPECT_FALSE(n.walking());  // the first node stands at the anchor at once
  // The image list ends with the intact sprite; lower indexes show wear.
  const std::string intact = n.m_Image.back();
  EXPECT_EQ(n.object().find_as<engine::Image>("Sprite")->sprite, intact);  // full hit points: intact
  const float energy = s.player().m_CurrEnergy;
  strike(4);
  EXPECT_EQ(n.t_Hp, 6);
  EXPECT_EQ(n.object().find_as<engine::Image>("Sprite")->sprite, n.m_Image[1]);
  strike(4);
  EXPECT_EQ(n.t_Hp, 2);
  EXPECT_EQ(n.object().find_as<engine::Image>("Sprite")->sprite, n.m_Image[1]);  // below 3: unchanged
  // Each strike costs m_ConsumeEnergy[1], whatever its damage.
  EXPECT_FLOAT_EQ(s.player().m_CurrEnergy, energy - 2 * s.player().m_ConsumeEnergy[1]);
  // Applied only so that the break has a running "M1" to end.
  Buff_Manager::m_Instance->f_ApplyBuff(*Skill_Manager::m_Instance->definitions().buff("M1"), 0);
  const float exp = Activity_Manager::m_Instance->m_Mastery.m_Experience;
  strike(4);
  // Broken: one experience, the loot in the inventory, "M1" gone, a new node walking in.
  EXPECT_FLOAT_EQ(Activity_Manager::m_Instance->m_Mastery.m_Experience, exp + 1);
  EXPECT_EQ(Buff_Manager::m_Instance->find("M1"), nullptr);
  ASSERT_FALSE(Spawn_Node::m_Instance->m_TempItemDrop.m_TempItemDrop.empty());
  for (const auto& e : Spawn_Node::m_Instance->m_TempItemDrop.m_TempItemDrop) EXPECT_EQ(held(e.m_Name), e.m_Amount);
  ASSERT_NE(node(), nullptr);
  // Asks node() again, because n was bound to the node that broke.
  EXPECT_TRUE(node()->walking());
  EXPECT_EQ(node()->object().find_as<engine::Image>("Sprite")->sprite, node()->m_Image.back());
}

TEST_F(Mining, StrikesAreGatedByTheChargeTheRoutineAndTheEnergy) {
  GameObject_Node& n = *node();
  const int hp = n.t_Hp;
  Spawn_Node::m_Instance->f_Atc();
  EXPECT_FLOAT_EQ(n.m_Aspd, 0);
  // Only 0.1 seconds, so the first strike's routine is still running at the next attack.
  s.engine.frame(0.1f);
  // Fills the charge by hand, leaving the running routine as the only thing that can refuse the
  // attack.
  n.m_Aspd = 1;
  Spawn_Node::m_Instance->f_Atc();  // during the routine: ignored, the charge is still spent
  EXPECT_FLOAT_EQ(n.m_Aspd, 0);
  s.engine.run_for(0.4);
  // One m_Damage is missing, not two: the second attack did nothing to the node.
  EXPECT_EQ(n.t_Hp, hp - n.m_Damage);
  // ASPD 1: a full charge after a second.
  s.engine.run_for(1.0);
  EXPECT_GE(n.m_Aspd, 1.0f);
  // Too little energy: refused with a vibration, hit points kept.
  s.player().m_CurrEnergy = s.player().m_ConsumeEnergy[1] / 2;
  const size_t vibrations = s.engine.device().vibrations.size();
  Spawn_Node::m_Instance->f_Atc();
  EXPECT_FLOAT_EQ(n.m_Aspd, 0);
  s.engine.run_for(0.4);
  EXPECT_EQ(n.t_Hp, hp - n.m_Damage);
  EXPECT_GT(s.engine.device().vibrations.size(), vibrations);
}

// Leaving the area while a strike plays: its energy is spent once and its blow lands, here
// breaking the rock, whose loot and experience the player keeps.
TEST_F(Mining, AStrikeCutShortByLeavingTheAreaStillLands) {
  GameObject_Node& n = *node();
  n.t_Hp = 2;
  const float energy = s.player().m_CurrEnergy;
  // Held across the trip home to read the same manager's mastery and result after the area's
  // spawner is gone.
  Activity_Manager& mining = *Activity_Manager::m_Instance;
  const float exp = mining.m_Mastery.m_Experience;
  // Cleared first, so a result found later must come from this strike.
  mining.t_ResultDrop = nullptr;
  n.f_Damage(4, true);
  // Leaves the strike under way: 0.1 seconds is well short of the 0.35 that strike() waits.
  s.engine.frame(0.1f);
  s.enter("Home", e_Activities::Home);
  EXPECT_EQ(Spawn_Node::m_Instance, nullptr);
  EXPECT_FLOAT_EQ(s.player().m_CurrEnergy, energy - s.player().m_ConsumeEnergy[1]);
  EXPECT_FLOAT_EQ(mining.m_Mastery.m_Experience, exp + 1);
  ASSERT_TRUE(mining.t_ResultDrop);
  for (const auto& r : mining.t_ResultDrop->m_Results) EXPECT_GE(held(r.m_LootData->m_LootName), 1);
}

// The node page's level decides what a rock gives, whatever the pickaxe's level.
TEST_F(Mining, TheNodeLevelChoosesTheLootTable) {
  Session::set_added(e_AttributeType::MiningNodeLevel, 0);
  // The expected names go with this 4, while the added MiningNodeLevel is held at 0.
  Player_Data::m_Instance->m_LevelTool[5] = 4;
  Activity_Manager& m = *Activity_Manager::m_Instance;
  const std::set<std::string> level4{"Gold Ore", "Silver Ore", "Emerald", "Moonstone", "Starsteel Ore",
                                     "Heart of the Mountain"};
  // Loot is drawn at random, so one draw could match by luck; twenty make a wrong table far more
  // likely to show.
  for (int i = 0; i < 20; ++i) {
    m.f_Action("", e_DamageType::NONE);
    ASSERT_TRUE(m.t_ResultDrop);
    for (const auto& r : m.t_ResultDrop->m_Results) EXPECT_TRUE(level4.count(r.m_LootData->m_LootName)) << r.m_LootData->m_LootName;
  }
}

TEST_F(Mining, SuperBreakerDoublesAndDuplicationAddsToOneResult) {
  Session::set_added(e_AttributeType::SUPERBREAKER, 1);
  Session::set_added(e_AttributeType::OreDuplicationChance, 101);  // always
  Session::set_added(e_AttributeType::OreDuplicationAmount, 5);
  Activity_Manager& m = *Activity_Manager::m_Instance;
  m.f_Action("", e_DamageType::NONE);
  ASSERT_TRUE(m.t_ResultDrop);
  // Summed by name because two results may hold the same item, while the drop list has one entry
  // for each name.
  std::map<std::string, int> expected;
  int total = 0;
  for (const auto& r : m.t_ResultDrop->m_Results) {
    // Results keep the amounts before doubling, so 6 units here must be 12 in the drop list and
    // the inventory.
    expected[r.m_LootData->m_LootName] += 2 * r.m_Amount;
    total += r.m_Amount;
  }
  EXPECT_GE(total, 6);  // at least one unit drawn plus the five duplicated
  const auto& got = Spawn_Node::m_Instance->m_TempItemDrop.m_TempItemDrop;
  ASSERT_EQ(got.size(), expected.size());
  for (const auto& e : got) {
    EXPECT_EQ(e.m_Amount, expected[e.m_Name]);
    EXPECT_EQ(held(e.m_Name), e.m_Amount);
  }
}

TEST_F(Mining, SkillButtonUsesTheSkillOnceUntilItCoolsDown) {
  auto* button = Spawn_Node::m_Instance->m_Btnsskill[0];
  ASSERT_TRUE(button->active_in_hierarchy());
  button->click();
  // Gives the button and the cooldown text a frame to follow the click.
  s.engine.frame(1.0f / 60);
  const Skill_Class& first = *Activity_Manager::m_Instance->m_Mastery.first_skill();
  // A bound and not an exact value, as the cooldown may already be counting down.
  EXPECT_GT(first.m_CurrentCooldown, 50);
  EXPECT_NE(Buff_Manager::m_Instance->find("M1"), nullptr);
  EXPECT_FALSE(button->usable);
  EXPECT_FALSE(Spawn_Node::m_Instance->m_TextCoolD->text.empty());
  const float before = first.m_CurrentCooldown;
  // Bypasses the button, so the refusal has to come from the cooldown and not from the disabled
  // widget.
  Spawn_Node::m_Instance->f_UseSkill(first.m_SkillData->m_SkillID);  // cooling down: nothing
  EXPECT_FLOAT_EQ(first.m_CurrentCooldown, before);
  // Copies the mastery's level and cooldowns into the player's data, where mining is index 0.
  Game_Manager::m_Instance->f_PlayerLevel();
  EXPECT_FLOAT_EQ(s.player().m_SkillCooldown[0], first.m_CurrentCooldown);
  EXPECT_EQ(s.player().m_PlayerLevelMastery[0], 1);
}

TEST_F(Mining, InfoTextShowsTheSkillValuesOfTheLevel) {
  Game_Manager::m_Instance->f_PlayerLevel();
  Spawn_Node::m_Instance->f_BtnInfoTab();
  const std::string& t = Spawn_Node::m_Instance->m_TextInfotab->text;
  const auto& d = s.player().m_DataMining;
  // The breaks on both sides pin the whole line, so a longer number can't match in part.
  EXPECT_NE(t.find("<br>Cooldown " + std::to_string(d[0]) + "sec<br>"), std::string::npos) << t;
  EXPECT_NE(t.find("<br>Chance " + std::to_string(d[10]) + "%<br>"), std::string::npos) << t;
  // Every line in the player's language, the bonus of the level inside the last one.
  auto& strings = s.engine.strings();
  for (int locale = 0; locale < static_cast<int>(strings.locales().size()); ++locale) {
    strings.select(locale);
    Spawn_Node::m_Instance->f_BtnInfoTab();
    Spawn_Node::m_Instance->f_BtnInfoTab();
    const std::string& shown = Spawn_Node::m_Instance->m_TextInfotab->text;
    // rfind from position 0 that returns 0 means "starts with".
    EXPECT_EQ(shown.rfind(strings.get("Activities", "InfoMining0") + "<br>", 0), 0u) << shown;
    const std::string last = strings.get("Activities", "InfoMining2", {{"p", std::to_string(d[20])}});
    // The min keeps the start from wrapping below zero when the text is shorter than the expected
    // line; the comparison then fails instead of substr throwing.
    EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), last.size())), last) << shown;
  }
}

TEST_F(Mining, ExperienceLevelsTheMasteryUpAndShowsTheNotice) {
  Mastery_Class& m = Activity_Manager::m_Instance->m_Mastery;
  const float need = m.required(1);
  // Each action gives one experience, so this many reach the second level exactly.
  for (int i = 0; i < static_cast<int>(need); ++i) Activity_Manager::m_Instance->f_Action("", e_DamageType::NONE);
  EXPECT_EQ(m.m_Level, 2);
  EXPECT_EQ(m.m_Skills[0].m_Level, 2);
  // Read without calling f_PlayerLevel here: levelling up refreshes the player's data by itself.
  EXPECT_EQ(s.player().m_PlayerLevelMastery[0], 2);
  EXPECT_EQ(s.player().m_RequiredExp[0], static_cast<int>(m.required(2)));
}

TEST(Carpentry, PreciseCutAndAxeExplosionTransformAndTriple) {
  Session s(11);
  s.enter("Carpentry", e_Activities::Carpentry);
  ASSERT_NE(Spawn_Node::m_Instance, nullptr);
  // Above 100 percent, so every log is cut.
  Session::set_added(e_AttributeType::CHANCELOGPLANK, 101);
  Session::set_added(e_AttributeType::AXEPLODE, 2);
  Session::set_added(e_AttributeType::CarpentryDrop, 2);
  Activity_Manager& m = *Activity_Manager::m_Instance;
  m.f_Action("Oak", e_DamageType::NONE);
  ASSERT_TRUE(m.t_ResultDrop);
  EXPECT_EQ(m.t_ResultDrop->m_Results.size(), 3u);  // base 1 + 2
  std::map<std::string, int> expected;
  for (const auto& r : m.t_ResultDrop->m_Results) {
    EXPECT_EQ(r.m_LootData->m_TransformItem, nullptr) << r.m_LootData->m_LootName << " was not cut";
    // With AXEPLODE at 2, each amount is handed out three times: 1 becomes 3.
    expected[r.m_LootData->m_LootName] += 3 * r.m_Amount;
  }
  for (const auto& e : Spawn_Node::m_Instance->m_TempItemDrop.m_TempItemDrop) {
    EXPECT_NE(e.m_Name.find("Plank"), std::string::npos);
    EXPECT_EQ(e.m_Amount, expected[e.m_Name]);
    EXPECT_EQ(held(e.m_Name), e.m_Amount);
  }
  // An unknown tree name reuses the table used last.
  m.f_Action("Nothing", e_DamageType::NONE);
  // t_Index still points at the table chosen by the "Oak" call.
  EXPECT_EQ(m.m_LootDrops[m.t_Index].m_LootCode, "Oak");
}

TEST(ObjectPoolTest, AFourthObjectFromAPoolOfThreeIsTheFirstMovedToTheNewPlace) {
  engine::Widget root("root");
  ObjectPool pool;
  auto tmpl = std::make_shared<engine::Panel>("Rock");
  pool.m_Pools.push_back({"Rock", 3, tmpl, &root, nullptr});
  // Creates all three objects up front under root; later spawns only reuse them.
  pool.f_Start();
  EXPECT_EQ(root.children().size(), 3u);
  engine::Widget* first = pool.f_SpawnFromPool("Rock", {1, 1});
  pool.f_SpawnFromPool("Rock", {2, 2});
  pool.f_SpawnFromPool("Rock", {3, 3});
  // All three are in use, so the one handed out longest ago is taken again.
  engine::Widget* fourth = pool.f_SpawnFromPool("Rock", {4, 5});
  EXPECT_EQ(fourth, first);
  EXPECT_EQ(fourth->world_position(), (engine::Vec2{4, 5}));
  EXPECT_TRUE(fourth->active());
  EXPECT_EQ(pool.f_SpawnFromPool("Tree", {0, 0}), nullptr);
  // 0.3 of 0.5 seconds leaves the object active; the second 0.3 passes the limit and switches it
  // off.
  PoolTimer timer(*first, 0.5f);
  timer.f_Update(0.3f);
  EXPECT_TRUE(first->active());
  timer.f_Update(0.3f);
  EXPECT_FALSE(first->active());
}

}  // namespace
}  // namespace game
