// The activity verbs as a player meets them: nodes named as a player reads them, and a
// tap the area ignores answered with the reason instead of "ok".
#include <gtest/gtest.h>

#include "game/activities/fishing.h"
#include "game/activities/spawn_node.h"
#include "session_fixture.h"

namespace game {
namespace {

using testing::Session;

TEST(AreaVerbs, NodesAreLabelledByTheirLocaleNames) {
  Session s;
  s.enter("Mining", e_Activities::Mining);
  ASSERT_NE(Spawn_Node::m_Instance->current(), nullptr);
  EXPECT_EQ(Spawn_Node::m_Instance->current()->object().label(), "Pebbly rock");
  s.engine.strings().select(1);
  // The rock got its label under the first language, so the tree is refreshed from the stage down
  // before the label is read again.
  s.engine.strings().refresh_tree(s.engine.stage());
  EXPECT_EQ(Spawn_Node::m_Instance->current()->object().label(), "Roca de guijarros");
}

// Four strikes run in order, with the waits and the energy set so that each refusal has a reason
// of its own.
TEST(AreaVerbs, AStrikeTheRockIgnoresSaysWhy) {
  Session s;
  s.enter("Mining", e_Activities::Mining);
  const auto first = s.world.verbs().run("strike", {});
  EXPECT_TRUE(first.ok) << first.message;
  // No frame runs between the two calls, so the first strike is still under way.
  const auto again = s.world.verbs().run("strike", {});
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.message, "Still striking.");
  // 0.35 seconds is past the strike itself but still inside the rock's recovery.
  s.engine.run_for(0.35);
  const auto early = s.world.verbs().run("strike", {});
  EXPECT_FALSE(early.ok);
  EXPECT_EQ(early.message, "The rock is still recovering.");
  // Energy is emptied only after the first two refusals, so it cannot be their cause. The three
  // seconds that follow outlast the recovery, which leaves energy as the reason.
  s.player().m_CurrEnergy = 0;
  s.engine.run_for(3);
  const auto tired = s.world.verbs().run("strike", {});
  EXPECT_FALSE(tired.ok);
  EXPECT_EQ(tired.message, "Not enough energy.");
}

TEST(AreaVerbs, ASkillCoolingDownSaysSo) {
  Session s;
  s.enter("Mining", e_Activities::Mining);
  const auto used = s.world.verbs().run("skill", {});
  EXPECT_TRUE(used.ok) << used.message;
  // No frame has run since the first use, so the cooldown has had no time to pass.
  const auto again = s.world.verbs().run("skill", {});
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.message, "The skill is still cooling down.");
}

TEST(AreaVerbs, FishingWithoutBaitSaysSo) {
  Session s;
  s.enter("Fishing", e_Activities::Fishing);
  ASSERT_NE(Fishing::m_Instance, nullptr);
  // Bait must be unset at this point, or the refusal below would not be about choosing one.
  ASSERT_FALSE(Fishing::m_Instance->m_Isbait);
  const auto r = s.world.verbs().run("fish", {});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "No bait: choose one first.");
  EXPECT_EQ(s.world.verbs().run("bait", {"9"}).message, "You have no bait 9.");
}

TEST(AreaVerbs, AnswersFollowTheChosenLanguage) {
  Session s;
  // No area has been entered, so the farm and the market are both closed. The second call gives
  // Spanish text with no refresh in between, while the command in brackets keeps its form.
  EXPECT_EQ(s.world.verbs().run("lot", {"1"}).message, "The farm is not open (go Farming).");
  s.engine.strings().select(1);
  EXPECT_EQ(s.world.verbs().run("lot", {"1"}).message, "La granja no está abierta (go Farming).");
  EXPECT_EQ(s.world.verbs().run("sell", {"all"}).message, "El mercado no está abierto (go Market).");
}

// The farm and breeding verbs act on the area on screen only: once the player leaves it,
// they answer that it is closed instead of reaching the area that went.
TEST(AreaVerbs, FarmAndBreedingVerbsEndWithTheirArea) {
  struct Case {
    const char* area;
    e_Activities activity;
    const char* verb;
    const char* closed;
  };
  const Case cases[] = {{"Farming", e_Activities::Farming, "lot", "The farm is not open (go Farming)."},
                        {"Breeding", e_Activities::Breeding, "pen", "The breeding station is not open (go Breeding)."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    // Each row gets its own session, so the breeding case starts without anything the farm case
    // left behind.
    Session s;
    s.enter(c.area, c.activity);
    // Currency is given first so that a lack of it does not refuse the opening call.
    s.player().m_RecehCurrency(1000);
    // This call has to succeed: it shows that the verb and its argument work, so the refusal after
    // the move to Mining comes from leaving the area.
    const auto open = s.world.verbs().run(c.verb, {"1"});
    EXPECT_TRUE(open.ok) << open.message;
    s.enter("Mining", e_Activities::Mining);
    const auto closed = s.world.verbs().run(c.verb, {"1"});
    EXPECT_FALSE(closed.ok);
    EXPECT_EQ(closed.message, c.closed);
  }
}

}  // namespace
}  // namespace game
