/*
 * Checks how energy is spent, suspended by unlimited time, regained in sleep and caught up after
 * an absence. Tests set Player_Data's fields and act through Game_Manager, which shares them:
 * f_TryAction charges the cost at the action's index in m_ConsumeEnergy, and m_TempEnergy keeps
 * the real energy while unlimited time runs. f_AddUnlimitedTime takes minutes, whereas
 * m_UnlimitedTime works in seconds, setting the value when given one and reading it otherwise.
 */
#include <gtest/gtest.h>

#include "tests/game/core/core_world.h"

using namespace game;
using coretest::CoreWorld;

namespace {

TEST(PlayerEnergy, UnlimitedTimeCostsNothingAndRestoresTheEnergyAtTheEnd) {
  CoreWorld w;
  auto& p = w.player();
  p.m_CurrEnergy = 40;
  p.m_EnergyBottle = {1, 0, 0};
  // Ten minutes are 600 s. Energy shows as 100 meanwhile, and the 40 from before must return when
  // the time ends, so the run below lasts 601 s.
  w.gm().f_AddUnlimitedTime(10);
  EXPECT_TRUE(p.m_IsunlimitedTime);
  EXPECT_FLOAT_EQ(p.m_CurrEnergy, 100);
  EXPECT_EQ(w.count_saves("save_progress"), 1);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(w.gm().f_TryAction(1));
  EXPECT_FLOAT_EQ(p.m_CurrEnergy, 100);
  EXPECT_EQ(w.count_reports(e_Goaltype::Energy), 5);  // still counted
  w.engine.run_for(601);
  EXPECT_FALSE(p.m_IsunlimitedTime);
  EXPECT_FLOAT_EQ(p.m_UnlimitedTime(), 0);
  EXPECT_FLOAT_EQ(p.m_CurrEnergy, 40);
}

TEST(PlayerEnergy, SecondBottleKeepsTheEnergyOfTheFirst) {
  CoreWorld w;
  auto& p = w.player();
  p.m_CurrEnergy = 25;
  w.gm().f_AddUnlimitedTime(10);
  // The times add up to 40 minutes, 2400 s. Energy already reads 100 by now, so storing it again
  // would lose the real 25.
  w.gm().f_AddUnlimitedTime(30);
  EXPECT_FLOAT_EQ(p.m_UnlimitedTime(), 2400);
  EXPECT_FLOAT_EQ(p.m_TempEnergy, 25);
}

TEST(PlayerEnergy, BottlePastTheLimitIsRefused) {
  // The limit is 7200 s and a 60-minute bottle adds 3600. 5400 would become 9000, so the bottle is
  // refused whole and not cut to fit; 3600 lands exactly on the limit and is accepted.
  struct Case {
    float left;
    bool accepted;
    float after;
  } cases[] = {{5400, false, 5400}, {3600, true, 7200}};
  for (const auto& c : cases) {
    CoreWorld w;
    auto& p = w.player();
    p.m_IsunlimitedTime = true;
    p.m_UnlimitedTime(c.left);
    w.gm().f_AddUnlimitedTime(60);
    EXPECT_EQ(p.m_IsunlimitedTime, true) << c.left;
    EXPECT_FLOAT_EQ(p.m_UnlimitedTime(), c.after);
  }
}

TEST(PlayerEnergy, TutorialActionsCostNothingButAreCounted) {
  CoreWorld w;
  auto& p = w.player();
  p.m_FirstLogin = true;
  p.m_CurrEnergy = 50;
  EXPECT_TRUE(w.gm().f_TryAction(3));
  EXPECT_FLOAT_EQ(p.m_CurrEnergy, 50);
  ASSERT_EQ(w.count_reports(e_Goaltype::Energy), 1);
  // The report carries the cost the action would have had, although nothing was charged.
  EXPECT_FLOAT_EQ(w.reports.back().amount, p.m_ConsumeEnergy[3]);
  // A bottle during the tutorial reports instead of saving.
  w.saves.clear();
  w.gm().f_AddUnlimitedTime(10);
  EXPECT_EQ(w.count_reports(e_Goaltype::botol), 1);
  EXPECT_TRUE(w.saves.empty());
}

TEST(PlayerEnergy, GateRefusesTooLittleEnergyAndOpensThePanel) {
  CoreWorld w;
  auto& p = w.player();
  p.m_ConsumeEnergy = {0, 1, 0, 2, 1, 1};  // the test's own costs: a strike 1, a cast 2
  p.m_CurrEnergy = 1.5f;
  // Action 3 costs 2, more than the 1.5 left, so nothing is deducted; action 1 costs 1 and leaves
  // 0.5.
  EXPECT_FALSE(w.gm().f_TryAction(3));
  EXPECT_FLOAT_EQ(p.m_CurrEnergy, 1.5f);
  EXPECT_TRUE(w.ui().m_EnergyRunsOut->active());
  EXPECT_TRUE(w.gm().f_TryAction(1));
  EXPECT_FLOAT_EQ(p.m_CurrEnergy, 0.5f);
}

TEST(PlayerEnergy, AddEnergyAndPropertyClamps) {
  CoreWorld w;
  auto& p = w.player();
  p.m_CurrEnergy = 90;
  w.gm().f_AddEnergy(30);
  EXPECT_FLOAT_EQ(p.m_CurrEnergy, 100);
  // The setter holds the time within 0 to 7200 s.
  for (auto [in, out] : std::vector<std::pair<float, float>>{{-5, 0}, {0, 0}, {9000, 7200}, {1234.5f, 1234.5f}}) {
    p.m_UnlimitedTime(in);
    EXPECT_FLOAT_EQ(p.m_UnlimitedTime(), out) << in;
  }
  // The sum is 2000000200, which the setter cuts to its maximum of 2000000000.
  p.m_RecehCurrency(2000000000LL - 300 + 500);
  EXPECT_EQ(p.m_RecehCurrency(), 2000000000);
}

TEST(PlayerEnergy, FaceFollowsTheThresholdsAndKeepsItsPictureInTheGaps) {
  CoreWorld w;
  auto& p = w.player();
  // Face 0 means that no band matches: 78.5 still gives 5 and 80 gives 4, but 79.5 falls between
  // them.
  struct Case {
    float energy;
    int face;
  } cases[] = {{100, 3}, {80, 4}, {99.9f, 4}, {60, 5}, {78.5f, 5}, {31, 6}, {0, 7}, {29.9f, 7},
               {79.5f, 0}, {59.5f, 0}, {30.5f, 0}};
  for (const auto& c : cases) {
    p.m_CurrEnergy = c.energy;
    EXPECT_EQ(p.f_FaceFor(), c.face) << c.energy;
  }
  p.m_CurrEnergy = 40;
  p.f_EnergyFace();
  // 40 has set face 6; 59.5 lies in a gap, so the shown face must stay as it was.
  p.m_CurrEnergy = 59.5f;
  p.f_EnergyFace();
  EXPECT_EQ(w.ui().m_EnergyFace->ints["face"], 6);
  // Sleep takes precedence over the energy bands.
  p.m_IsSleep = true;
  EXPECT_EQ(p.f_FaceFor(), 2);
}

TEST(PlayerEnergy, SleepRegeneratesAndWakesAtTheMaximum) {
  CoreWorld w;
  auto& p = w.player();
  p.m_CurrEnergy = 99;
  w.gm().f_PlayerSleep();
  EXPECT_TRUE(p.m_IsSleep);
  EXPECT_EQ(p.m_Weather, Enumerator::e_Weather::night);
  w.engine.frame(1.0f / 60);
  EXPECT_FALSE(w.ui().m_SleepText->text.empty());
  // One point is missing, which takes 1 / rate seconds at m_RegenEnergy[0] per second; the half
  // second is a margin.
  w.engine.run_for(1.0 / p.m_RegenEnergy[0] + 0.5);
  EXPECT_FALSE(p.m_IsSleep);
  EXPECT_FALSE(p.m_IsRecharge);
  EXPECT_FLOAT_EQ(p.m_CurrEnergy, 100);
  EXPECT_EQ(p.m_Weather, Enumerator::e_Weather::day);
  // A full player does not fall asleep.
  w.gm().f_PlayerSleep();
  EXPECT_FALSE(p.m_IsSleep);
}

TEST(PlayerEnergy, ComeBackAppliesTheTimeAwayAndFillsAfterMidnight) {
  CoreWorld w("2026-12-22T10:00:00Z");
  auto& p = w.player();
  float rate = p.m_RegenEnergy[0];
  p.m_IsRecharge = true;
  p.m_CurrEnergy = 10;
  // 100 s before the present 10:00, so 100 times the rate is regained.
  w.gm().m_LastTime = 10 * 3600 - 100;
  p.f_ComeBack();
  EXPECT_NEAR(p.m_CurrEnergy, 10 + 100 * rate, 1e-3);
  // 11:00 is later than the present 10:00, so it is read as an earlier day and the energy is
  // filled completely.
  w.gm().m_LastTime = 11 * 3600;  // midnight passed since
  p.m_CurrEnergy = 10;
  p.f_ComeBack();
  EXPECT_FLOAT_EQ(p.m_CurrEnergy, 100);
  // Without a recharge in progress the absence gives nothing, even across midnight.
  p.m_IsRecharge = false;
  p.m_CurrEnergy = 10;
  p.f_ComeBack();
  EXPECT_FLOAT_EQ(p.m_CurrEnergy, 10);
}

}  // namespace
