// Attributes, buffs, skills, mastery and tools without a session.
#include <gtest/gtest.h>

#include "engine/loop/loop.h"
#include "game/activities/buff_manager.h"
#include "game/activities/mastery.h"
#include "game/activities/player_attribute.h"
#include "game/activities/tool.h"

namespace game {
namespace {

using A = e_AttributeType;

// Checks the arithmetic of buffs, skills, mastery levels and tools on plain objects, with no area
// loaded. The base fixture joins a loop, an attribute table and a buff manager. A test applies
// buffs and then reads the effect from the table's added sum or from the final attribute. Time
// moves only when a test steps the manager, the mastery or the loop, so each count of steps gives
// a known duration. The derived fixture adds a mastery whose skills point at buffs with easily
// told apart amounts.
struct Fixture : ::testing::Test {
  engine::Loop loop;
  PlayerAttribute attributes;
  // Declared after loop and attributes because its initialiser uses both, and members are built in
  // declaration order.
  Buff_Manager buffs{loop, attributes};

  Fixture() {
    attributes.m_BaseAttribute = {{A::DAMAGE, 2.7f}, {A::ASPD, 1}, {A::SUPERBREAKER, 0}};
    // DAMAGE must stay first, as added_damage() reads entry 0 without searching.
    attributes.m_AddedAttribute = {{A::DAMAGE, 0}, {A::ASPD, 0}};
  }
  // Builds a buff whose level index i adds damage[i] for duration[i] seconds. A duration of -1
  // never runs out.
  static BuffDebuff_Scriptable buff(std::string id, std::vector<float> damage, std::vector<float> duration) {
    BuffDebuff_Scriptable b;
    b.m_BuffID = std::move(id);
    for (float d : damage) b.m_AffectedAttributes.push_back({{{A::DAMAGE, d}}});
    b.m_Duration = std::move(duration);
    return b;
  }
  float damage() const { return attributes.f_GetFinalAttribute(A::DAMAGE); }
  // The raw sum without truncation, so fractions and leftovers that damage() would hide stay
  // visible.
  float added_damage() const { return attributes.m_AddedAttribute[0].m_Amount; }
};

TEST_F(Fixture, FinalAttributeTruncatesBaseAndBuffSumEachOnItsOwn) {
  // The fraction 0.6 is chosen so that adding first would give 3.3 and read as 3, not 2.
  BuffDebuff_Scriptable b = buff("B", {0.6f}, {-1});
  buffs.f_ApplyBuff(b, 0);
  EXPECT_FLOAT_EQ(damage(), 2.0f);  // 2.7 + 0.6 reads as 2 + 0
  // A type missing from either list reads as 0.
  EXPECT_FLOAT_EQ(attributes.f_GetFinalAttribute(A::SUPERBREAKER), 0.0f);  // no added entry
  EXPECT_FLOAT_EQ(attributes.f_GetFinalAttribute(A::TIMER), 0.0f);         // no base entry
  // Writes the sum directly, past the buff manager. Rounding down would turn -1.5 into -2 and the
  // result into 0.
  attributes.m_AddedAttribute[0].m_Amount = -1.5f;
  EXPECT_FLOAT_EQ(damage(), 1.0f);  // towards zero: 2 + (-1)
}

TEST_F(Fixture, SameBuffTwiceIsUpdatedInPlaceWithoutRenewingItsDuration) {
  // The two durations lie far apart, so a renewal by the second call would show as 9 instead of
  // the 0.5 left over.
  BuffDebuff_Scriptable b = buff("M1", {3, 5}, {1.0f, 9.0f});
  buffs.f_ApplyBuff(b, 0);
  for (int i = 0; i < 25; ++i) buffs.f_FixedStep(0.02f);  // 0.5 s
  buffs.f_ApplyBuff(b, 1);
  ASSERT_EQ(buffs.m_BuffDebuffList.size(), 1u);
  // Adding the second level on top of the first would read 8.
  EXPECT_FLOAT_EQ(added_damage(), 5.0f);  // only the newest level counts
  EXPECT_NEAR(buffs.m_BuffDebuffList[0].m_Duration, 0.5f, 1e-4);
  for (int i = 0; i < 26; ++i) buffs.f_FixedStep(0.02f);  // float steps may leave a sliver
  EXPECT_TRUE(buffs.m_BuffDebuffList.empty());
  EXPECT_NEAR(added_damage(), 0.0f, 1e-5);
}

TEST_F(Fixture, ExpiryCountsDownEveryTimedEntryOnTheLoopsFixedStep) {
  // Shorter than one 0.02 step, so the first step ends it.
  BuffDebuff_Scriptable shortest = buff("S", {1}, {0.01f});
  BuffDebuff_Scriptable forever = buff("P", {2}, {-1});
  // Survives two steps with about 0.01 left and ends on the third.
  BuffDebuff_Scriptable timed = buff("T", {4}, {0.05f});
  buffs.f_ApplyBuff(shortest, 0);  // the first one added counts down too
  buffs.f_ApplyBuff(forever, 0);
  buffs.f_ApplyBuff(timed, 0);
  EXPECT_FLOAT_EQ(added_damage(), 7.0f);
  // Goes through the loop, not f_FixedStep, so it also shows that the manager is hooked to the
  // loop.
  loop.frame(0.02f);  // one fixed step
  EXPECT_FLOAT_EQ(added_damage(), 6.0f);
  loop.frame(0.02f);
  loop.frame(0.02f);
  EXPECT_FLOAT_EQ(added_damage(), 2.0f);
  for (int i = 0; i < 1000; ++i) loop.frame(0.02f);
  ASSERT_EQ(buffs.m_BuffDebuffList.size(), 1u);
  EXPECT_EQ(buffs.m_BuffDebuffList[0].m_BuffID, "P");
}

TEST_F(Fixture, RemoveReleasesTheLastMatchAndIgnoresUnknownIds) {
  buffs.f_RemoveBuff("M1");  // nothing active: nothing happens
  BuffDebuff_Scriptable m1 = buff("M1", {3}, {-1});
  buffs.f_ApplyBuff(m1, 0);
  buffs.f_RemoveBuff("C2");
  EXPECT_FLOAT_EQ(added_damage(), 3.0f);
  buffs.f_RemoveBuff("M1");
  EXPECT_TRUE(buffs.m_BuffDebuffList.empty());
  EXPECT_FLOAT_EQ(added_damage(), 0.0f);
}

TEST_F(Fixture, BuffOnAMissingAttributeOrLevelChangesNothing) {
  BuffDebuff_Scriptable b;
  b.m_BuffID = "X";
  // TIMER is in neither attribute list, yet the buff still gets its entry, which is the one
  // counted at the end.
  b.m_AffectedAttributes = {{{{A::TIMER, 50}}}};
  b.m_Duration = {-1};
  buffs.f_ApplyBuff(b, 0);
  EXPECT_FLOAT_EQ(attributes.f_GetFinalAttribute(A::TIMER), 0.0f);
  buffs.f_ApplyBuff(b, 3);  // past the authored levels: refused
  EXPECT_EQ(buffs.m_BuffDebuffList.size(), 1u);
}

struct MasteryFixture : Fixture {
  // Level n adds n for 30 seconds, while the passive buff adds 10 * n without end, so the sum
  // tells which one applied and at what level.
  BuffDebuff_Scriptable active_buff = buff("M1", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, std::vector<float>(10, 30));
  BuffDebuff_Scriptable passive_buff = buff("MP", {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, std::vector<float>(10, -1));
  ActiveSkill_Scriptable active;
  PassiveSkill_Scriptable passive, idle_passive;
  Mastery_Class mastery;

  MasteryFixture() {
    active.m_SkillID = "A";
    active.m_SkillEffect.m_Buff = &active_buff;
    active.m_Cooldown = {60, 55, 50, 45, 40, 35, 30, 25, 20, 15};
    passive.m_SkillID = "P";
    passive.m_SkillEffect.m_Buff = &passive_buff;
    idle_passive.m_SkillID = "Q";
    // Shares the passive's buff on purpose: if this skill were refreshed at its own level, it
    // would overwrite the shared entry and change the sum.
    idle_passive.m_SkillEffect.m_Buff = &passive_buff;
    // Indexed by the current level: level 1 needs 2 and level 9 needs 10. The 1000 at index 0
    // would stall the first level-up if the index were one too low.
    mastery.m_RequiredExp = {1000, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    Skill_Class a, p, q;
    a.m_SkillData = &active;
    // Entry i is the mastery level that raises the skill from i + 1 to i + 2, so this skill keeps
    // pace with the mastery.
    a.m_RequiredLevel = {2, 3, 4, 5, 6, 7, 8, 9, 10};
    p.m_SkillData = &passive;
    p.m_RequiredLevel = {3, 6};
    q.m_SkillData = &idle_passive;  // no required levels: never refreshed
    // Tests reach the skills by position: 0 is the active one, 1 the passive one.
    mastery.m_Skills = {a, p, q};
  }
};

TEST_F(MasteryFixture, ExperienceRaisesLevelsAndStopsAtTen) {
  mastery.f_CalculateExp(buffs, 1);
  EXPECT_EQ(mastery.m_Level, 1);
  mastery.f_CalculateExp(buffs, 1);
  EXPECT_EQ(mastery.m_Level, 2);
  EXPECT_FLOAT_EQ(mastery.m_Experience, 0);
  EXPECT_EQ(mastery.m_Skills[0].m_Level, 2);
  // Level 9 with a huge gain: one step to 10, the rest is kept, no further level.
  mastery.m_Level = 9;
  mastery.m_Experience = 0;
  // Level 9 costs 10, leaving 500 - 10 = 490.
  mastery.f_CalculateExp(buffs, 500);
  EXPECT_EQ(mastery.m_Level, 10);
  EXPECT_FLOAT_EQ(mastery.m_Experience, 490);
  mastery.f_CalculateExp(buffs, 5);
  EXPECT_FLOAT_EQ(mastery.m_Experience, 490);  // level 10 adds nothing
}

TEST_F(MasteryFixture, PassiveSkillsLevelUpAndRefreshIntoOneBuffEntry) {
  // One call pays for two levels, 2 for the first and 3 for the second.
  mastery.f_CalculateExp(buffs, 2 + 3);  // to level 3: the passive levels up and applies level index 1
  EXPECT_EQ(mastery.m_Level, 3);
  EXPECT_EQ(mastery.m_Skills[1].m_Level, 2);
  EXPECT_FLOAT_EQ(added_damage(), 20);
  mastery.f_BuffPasif(buffs);
  mastery.f_BuffPasif(buffs);
  EXPECT_EQ(buffs.m_BuffDebuffList.size(), 1u);  // the idle passive and the active one add nothing
  EXPECT_FLOAT_EQ(added_damage(), 20);
}

TEST_F(MasteryFixture, ActiveSkillCoolsDownOnFixedStepsOnly) {
  Skill_Class& a = mastery.m_Skills[0];
  a.f_UseSkill(buffs);
  EXPECT_FLOAT_EQ(a.m_CurrentCooldown, 60);
  EXPECT_FLOAT_EQ(added_damage(), 1);
  a.f_UseSkill(buffs);  // still cooling down: nothing
  EXPECT_FLOAT_EQ(a.m_CurrentCooldown, 60);
  // Had it worked, "MP" would be a second entry in the list.
  mastery.m_Skills[1].f_UseSkill(buffs);  // passive: nothing
  EXPECT_EQ(buffs.m_BuffDebuffList.size(), 1u);
  // 100 steps of 0.02 take 2 seconds off the 60.
  for (int i = 0; i < 100; ++i) mastery.f_CalculateSkillCooldown(0.02f);
  EXPECT_NEAR(a.m_CurrentCooldown, 58, 1e-3);
  // 80 seconds against the 58 left, so the count must stop at zero.
  for (int i = 0; i < 4000; ++i) mastery.f_CalculateSkillCooldown(0.02f);
  EXPECT_FLOAT_EQ(a.m_CurrentCooldown, 0);  // never below zero
}

TEST_F(Fixture, ToolsInitialiseToAtMostFourWithTheirBuffUpdatedInPlace) {
  BuffDebuff_Scriptable pick = buff("T0", {1, 2, 3, 4}, {-1, -1, -1, -1});
  std::vector<Tool_Class> tools(1);
  tools[0].m_ToolsBuff = &pick;
  // Asks for 7 while the buff has four levels; the level is capped before it picks the buff's
  // index, level - 1.
  init_tools(tools, 7, buffs);
  EXPECT_EQ(tools[0].m_Level, 4);
  ASSERT_EQ(buffs.m_BuffDebuffList.size(), 1u);
  EXPECT_FLOAT_EQ(added_damage(), 4);  // level index 3
  init_tools(tools, 2, buffs);                 // re-entering an area with a lower level
  EXPECT_EQ(tools[0].m_Level, 2);
  EXPECT_FLOAT_EQ(added_damage(), 2);
  // Level 0 has no buff index, so nothing is applied and nothing is removed either.
  init_tools(tools, 0, buffs);  // level 0: the last applied buff stays
  EXPECT_EQ(tools[0].m_Level, 0);
  EXPECT_FLOAT_EQ(added_damage(), 2);
}

}  // namespace
}  // namespace game
