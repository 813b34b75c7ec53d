// Farm lots and crop slots on a fixed game clock, with a stand-in for the farm scene.
#include "game/activities/farming/crop_plot.h"

#include <gtest/gtest.h>

#include <map>

namespace game {
namespace {

// Answers the calls a lot makes on its farm. The clock moves only when a test adds to it, the
// switches are plain fields a test sets, and the counters record what the lot asked for, so a test
// can tell a refused action from one that happened.
class FakeFarm : public FarmHost {
 public:
  float clock = 1000;
  bool first_login = false, double_progress = false, energy_ok = true, instagrow = false;
  float reach = 0;
  int sauce = 0, drops = 0, empty_taps = 0, locked_taps = 0, popups = 0, saves = 0;
  float exp = 0;
  // Growth times in seconds by plant id. They lie far enough apart for one test to ripen an apple
  // in 51 seconds and another to keep a pumpkin growing through 300 seconds away.
  std::map<int, PlantView> plants{{1, {"Carrot", 100}}, {2, {"Tomato", 200}}, {3, {"Apple", 50}}, {4, {"Pumpkin", 1000}}};
  std::map<std::string, int> dict;
  std::vector<int> seeds_used;

  float f_GameClock() const override { return clock; }
  bool f_FirstLogin() const override { return first_login; }
  bool f_DoubleProgress() const override { return double_progress; }
  std::optional<PlantView> f_FindPlant(int id) const override {
    auto it = plants.find(id);
    if (it == plants.end()) return std::nullopt;
    return it->second;
  }
  // Handed out by reference, so the lot lowers the test's own counter and the next tap sees the
  // lower value.
  int& f_HarvestSauce() override { return sauce; }
  bool f_SpendHarvestEnergy() override { return energy_ok; }
  void f_AddFarmExp(float e) override { exp += e; }
  float f_SickleReach() const override { return reach; }
  void f_HarvestPose(int, int) override {}
  void f_AddDict(const std::string& name, int amount) override { dict[name] += amount; }
  void f_StartDropItem() override { ++drops; }
  void f_EmptyLotTapped(int) override { ++empty_taps; }
  void f_LockedLotTapped(int) override { ++locked_taps; }
  void f_SubtractSeed(int id) override { seeds_used.push_back(id); }
  void f_ChangeModeOff() override {}
  bool f_RollInstaGrow() override { return instagrow; }
  void f_InstaGrowPopup() override { ++popups; }
  void f_SavePlane() override { ++saves; }
  void f_PlaySound(const std::string&) override {}
};

// One lot with its host and its saved record. The lot writes its state back into the record, which
// is why tests can read record after a run and away() can rebuild the lot from it.
struct Lot {
  FakeFarm host;
  FarmField record = make_farm_field(0, false);
  Crops_GameObject lot;

  Lot() {
    // A last time equal to the clock means the first activation finds no time away to add.
    record.m_LastTime = host.clock;
    lot.f_Activate(record, host);
    lot.f_Update(host, 0);  // the slots take their records on the first frame
  }
  // Game time passes with the farm open.
  void run(float seconds, float dt = 0.1f) {
    // Clock and frame time advance together, as growth uses dt and time away uses the clock. The
    // small margin absorbs float error in t: run(0.2) gives two frames of 0.1, not a third one
    // caused by rounding.
    for (float t = 0; t < seconds - 1e-4f; t += dt) {
      host.clock += dt;
      lot.f_Update(host, dt);
    }
  }
  void plant(int id, bool regrows = false, float regrow = 0, int amount = 1, bool tree = false) {
    lot.f_Plant(SeedChoice{id, regrows, regrow, amount, tree, 0}, host);
  }
  // Calls the slot's harvest directly, with no button in between, so a test can also tap a slot
  // that is regrowing.
  void tap(int slot) { lot.m_CropsSlot[slot].f_NewHarvest(lot, host); }
  // Leaves the farm, lets the clock run, enters again (the lot rebuilt from its record).
  void away(float seconds) {
    host.clock += seconds;
    // A fresh object drops the timers held in memory, so whatever the lot knows afterwards came
    // from the record and the clock gap.
    lot = Crops_GameObject{};
    lot.f_Activate(record, host);
    lot.f_Update(host, 0);
  }
};

TEST(CropPlot, StagesFollowTheGrowthTimeAndTheCropRipensAtIt) {
  Lot l;
  l.plant(1);  // 100 seconds
  EXPECT_EQ(l.host.seeds_used, std::vector<int>{1});
  struct Case {
    float until;
    int stage;
  };
  for (Case c : {Case{30, 0}, Case{60, 1}, Case{80, 2}}) {
    // Runs only the time still missing on the lot's own timer, 30, then 30, then 20 seconds, so
    // the three cases continue one growth instead of starting over.
    l.run(c.until - l.lot.m_Timer);
    EXPECT_EQ(l.lot.m_IndexImage, c.stage) << "at " << c.until;
    EXPECT_FALSE(l.lot.m_Ripe);
    EXPECT_FALSE(l.lot.m_CropsSlot[0].m_Pressable) << "a growing crop cannot be tapped";
  }
  // From 80 this reaches about 100.5, just past the carrot's 100 seconds.
  l.run(20.5f);
  EXPECT_TRUE(l.lot.m_Ripe);
  EXPECT_FALSE(l.lot.m_Planted);
  EXPECT_EQ(l.lot.m_SizePlant, 9);
  for (auto& s : l.lot.m_CropsSlot) {
    EXPECT_EQ(s.m_IndexImage, 3);
    EXPECT_TRUE(s.m_Pressable);
  }
  l.run(0.2f);
  EXPECT_TRUE(l.lot.m_CropsSlot[4].m_IsDone);
  EXPECT_TRUE(l.record.m_Ripe);
  EXPECT_EQ(l.record.m_Amount, 9);
}

TEST(CropPlot, TutorialCropRipensInTwoSecondsAndInstantGrowthOnTheFirstFrame) {
  Lot tutorial;
  tutorial.host.first_login = true;
  tutorial.plant(2);
  // The tomato would need 200 seconds; in the first login 1.9 seconds are too few and 2.1 are
  // enough.
  tutorial.run(1.9f);
  EXPECT_FALSE(tutorial.lot.m_Ripe);
  tutorial.run(0.2f);
  EXPECT_TRUE(tutorial.lot.m_Ripe);

  Lot insta;
  insta.host.instagrow = true;
  insta.plant(2);
  // A single frame of 0.1 seconds, so the ripe crop can't come from ordinary growth.
  insta.run(0.1f);
  EXPECT_TRUE(insta.lot.m_Ripe);
  EXPECT_EQ(insta.host.popups, 1);
  EXPECT_EQ(insta.lot.t_InstanGrow, 0);
}

TEST(CropPlot, NineSlotsYieldTheirItemsThenTheLotIsEmpty) {
  for (int sauce : {0, 5}) {
    Lot l;
    l.host.sauce = sauce;
    l.plant(1, false, 0, 2);
    l.run(101);
    for (int i = 0; i < 9; ++i) l.tap(i);
    // Each slot holds 2 and a doubled one gives 4. Without sauce the nine taps give 9 * 2 = 18;
    // with sauce 5 they give 4 * 4 + 5 * 2 = 26.
    const int per_slot = sauce > 0 ? 4 : 2;
    // The counter is lowered before the contact: sauce 5 doubles the first four taps.
    const int doubled = sauce > 0 ? sauce - 1 : 0;
    EXPECT_EQ(l.host.dict["Carrot"], doubled * per_slot + (9 - doubled) * 2) << "sauce " << sauce;
    EXPECT_EQ(l.host.exp, 9);
    EXPECT_FALSE(l.lot.m_Ripe);
    EXPECT_EQ(l.lot.m_SizePlant, 0);
    // The emptied lot opens the seed bar on the next tap.
    l.run(0.1f);
    l.tap(0);
    EXPECT_EQ(l.host.empty_taps, 1);
  }
}

TEST(CropPlot, SauceOfOneDoublesNothingAndNoEnergyHarvestsNothing) {
  Lot l;
  l.plant(1, false, 0, 2);
  l.run(101);
  l.host.sauce = 0;  // HARVESTSAUCE 1 sets the counter to 0
  l.tap(0);
  EXPECT_EQ(l.host.dict["Carrot"], 2);
  // Refused energy must stop the harvest before anything changes: no carrots, no experience, and
  // the eight remaining slots still count.
  l.host.energy_ok = false;
  l.tap(1);
  EXPECT_EQ(l.host.dict["Carrot"], 2);
  EXPECT_EQ(l.lot.m_SizePlant, 8);
  EXPECT_EQ(l.host.exp, 1);
}

TEST(CropPlot, TheSickleReachHarvestsNeighboursInOneTap) {
  Lot l;
  l.host.reach = 1;
  l.plant(1, false, 0, 2);
  l.run(101);
  l.tap(0);  // corner: itself, right and below
  // Slots run row by row in a 3 by 3 grid, so the tap on 0 also takes 1 and 3. Three slots of 2
  // make 6 carrots and three drops, but experience is given once per tap, not per slot. Slot 4 is
  // diagonal to the corner and stays ripe.
  EXPECT_EQ(l.host.dict["Carrot"], 6);
  EXPECT_EQ(l.host.drops, 3);
  EXPECT_EQ(l.host.exp, 1);
  EXPECT_EQ(l.lot.m_SizePlant, 6);
  EXPECT_TRUE(l.lot.m_CropsSlot[4].m_Ripe);
  EXPECT_FALSE(l.lot.m_CropsSlot[3].m_Ripe);
}

TEST(CropPlot, RegrowingSlotsGrowBackOnTheirOwnTimer) {
  Lot l;
  l.plant(2, true, 30, 1);
  l.run(201);
  // The regrowth time of 30 seconds starts at this tap: 29 seconds leave the slot unripe and
  // another 1.5 carry it over.
  l.tap(4);
  auto& slot = l.lot.m_CropsSlot[4];
  EXPECT_TRUE(slot.m_SecondGrow);
  EXPECT_FALSE(slot.m_Ripe);
  EXPECT_EQ(l.lot.m_SizePlant, 9) << "a regrowing crop keeps its slots";
  l.tap(4);
  EXPECT_EQ(l.host.dict["Tomato"], 1) << "a regrowing slot cannot be harvested";
  l.run(29);
  EXPECT_FALSE(slot.m_Ripe);
  l.run(1.5f);
  EXPECT_TRUE(slot.m_Ripe);
  EXPECT_FALSE(slot.m_SecondGrow);
  l.tap(4);
  EXPECT_EQ(l.host.dict["Tomato"], 2);
}

TEST(CropPlot, ATreeHasOneHarvestableSlotInTheCentre) {
  Lot l;
  // A reach of 1 already takes neighbours on a normal lot; with 3 the tree must still give a
  // single drop, holding the whole amount of 3.
  l.host.reach = 3;
  l.plant(3, true, 20, 3, true);
  l.run(51);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(l.lot.m_CropsSlot[i].m_Shown, i == 4);
  l.tap(4);
  EXPECT_EQ(l.host.dict["Apple"], 3);
  EXPECT_EQ(l.host.drops, 1);
}

TEST(CropPlot, LeavingTheFarmAddsTheGameClockTimeAwayOnReturn) {
  for (bool doubled : {false, true}) {
    Lot l;
    l.plant(4);  // 1000 seconds
    l.run(10);
    // Set after the first 10 seconds, so only the absence counts twice: 10 + 300 = 310, or 10 + 2
    // * 300 = 610.
    l.host.double_progress = doubled;
    l.away(300);
    EXPECT_NEAR(l.lot.m_Timer, doubled ? 610 : 310, 0.01) << "double " << doubled;
  }
  // A regrowing slot gains the same time.
  Lot r;
  // The regrowth time of 1000 seconds outlasts the absence. The slot stands at 10 + 300 + 0.1
  // seconds, still regrowing, while the untouched slots must come back ripe from the record.
  r.plant(2, true, 1000, 1);
  r.run(201);
  r.tap(0);
  r.run(10);
  r.away(300);
  r.run(0.1f);
  EXPECT_NEAR(r.lot.m_CropsSlot[0].m_SecondTimer, 310.1, 0.15);
  EXPECT_TRUE(r.lot.m_CropsSlot[0].m_SecondGrow);
  EXPECT_TRUE(r.lot.m_Ripe);
  EXPECT_TRUE(r.lot.m_CropsSlot[1].m_Ripe);
}

TEST(CropPlot, ResumeAddsTheFullTimeAwayWhateverTheGrowthTime) {
  // A 60-second pause: the crop grows 60 seconds, long or short growth time alike.
  for (int plant : {1, 2}) {
    Lot l;
    l.plant(plant);
    l.run(10);
    l.host.clock += 60;  // paused: no frames, the clock moves on
    // No dt is passed: f_Return has to find the 60 seconds from the clock alone. The result, 70,
    // stays below the carrot's 100 seconds, so neither plant ripens here.
    l.lot.f_Return(l.host);
    EXPECT_NEAR(l.lot.m_Timer, 70, 0.01) << "plant " << plant;
  }
  Lot r;
  r.plant(2, true, 1000, 1);
  r.run(201);
  r.tap(0);
  r.run(5);
  r.host.clock += 60;
  r.lot.f_Return(r.host);
  EXPECT_NEAR(r.lot.m_CropsSlot[0].m_SecondTimer, 65, 0.05);
  EXPECT_NEAR(r.lot.m_CropsSlot[1].m_SecondTimer, 0, 0.001) << "a ripe slot gains nothing";
}

TEST(CropPlot, SpeedUpAddsAFifthOfGrowthAndOfRegrowth) {
  Lot l;
  l.plant(2, true, 50, 1);
  l.run(10);
  l.lot.f_AdsSpeed();
  // A fifth of the tomato's 200 seconds is 40, added to the 10 already grown.
  EXPECT_NEAR(l.lot.m_Timer, 50, 0.01);
  // Brings the timer to about 210, past ripeness, so the tap starts a regrowth whose fifth is 50 /
  // 5 = 10 seconds.
  l.run(160);
  l.tap(0);
  l.lot.f_AdsSpeed();
  EXPECT_NEAR(l.lot.m_CropsSlot[0].m_SecondTimer, 10, 0.01);
}

TEST(CropPlot, ALockedLotAsksToBeBought) {
  FakeFarm host;
  FarmField record = make_farm_field(3, true);
  Crops_GameObject lot;
  lot.m_IdCrops = 3;
  lot.f_Activate(record, host);
  // The same call is made on both sides of f_Unlock: while locked it reports a locked tap,
  // afterwards the count must stay at 1.
  lot.f_UnlockCrops(host);
  EXPECT_EQ(host.locked_taps, 1);
  lot.f_Unlock();
  lot.f_UnlockCrops(host);
  EXPECT_EQ(host.locked_taps, 1);
  // The record is read only after a frame; it then shows the lot open and has an entry for each of
  // the nine slots.
  lot.f_Update(host, 0.1f);
  EXPECT_FALSE(record.m_Lock);
  EXPECT_EQ(record.m_ListCrops.size(), 9u);
}

}  // namespace
}  // namespace game
