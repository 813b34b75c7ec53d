// Breeding pens on a fixed game clock, with a stand-in for the breeding scene.
#include "game/activities/breeding/breeding_pen.h"

#include <gtest/gtest.h>

#include <map>

namespace game {
namespace {

class FakeStation : public BreedingHost {
 public:
  float clock = 5000;
  bool first_login = false, double_progress = false, energy_ok = true, instant = false, from_change = false;
  int kill = 3, mining_tool = 0, roll = 0, energy_spent = 0, drops = 0, saves = 0, locked_taps = 0, empty_taps = 0;
  std::map<std::string, int> spawn{{"Hen", 60}, {"Sheep", 50}};
  std::map<std::string, int> actions;

  float f_GameClock() const override { return clock; }
  bool f_FirstLogin() const override { return first_login; }
  bool f_DoubleProgress() const override { return double_progress; }
  std::optional<int> f_SpawnTimer(const std::string& name) const override {
    auto it = spawn.find(name);
    if (it == spawn.end()) return std::nullopt;
    return it->second;
  }
  bool f_PenEnergyOk() override { return energy_ok; }
  void f_SpendPenEnergy() override { ++energy_spent; }
  void f_Action(const std::string& name) override { ++actions[name]; }
  int f_SizeKillMobs() const override { return kill; }
  bool& f_InstantKill() override { return instant; }
  int f_BreedingToolLevel() const override { return 0; }
  int f_MiningToolLevel() const override { return mining_tool; }
  int f_RandomInt(int, int) override { return roll; }
  void f_DropItem(int) override { ++drops; }
  void f_LockedPenTapped(int) override { ++locked_taps; }
  void f_EmptyPenTapped(int) override { ++empty_taps; }
  void f_ChangeParentTapped(int) override {}
  bool f_ParentBarFromChange() const override { return from_change; }
  void f_DisplayeParent() override {}
  void f_SaveBreeding() override { ++saves; }
  void f_PlaySound(const std::string&) override {}
  void f_HammerTrigger(int, const std::string&) override {}
};

struct Pen {
  FakeStation host;
  BreedingField record = make_breeding_field(0, false);
  BreedingGameObject pen;

  explicit Pen(const std::string& kind = "Hen", int parents = 3, int waiting = 0) {
    record.m_LastTime = host.clock;
    record.m_IDName = kind;
    record.m_MobType = kind.empty() ? 0 : 1;
    record.m_SpawnTimer = kind.empty() ? 0 : host.spawn[kind];
    record.m_StackMob = parents;
    record.m_Amount = waiting;
    pen.f_Activate(record, host);
  }
  void run(float seconds, float dt = 0.1f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) {
      host.clock += dt;
      pen.f_Update(host, dt);
    }
  }
  void away(float seconds) {
    host.clock += seconds;
    pen = BreedingGameObject{};
    pen.f_Activate(record, host);
  }
};

TEST(BreedingPen, EachCycleAddsOneCreaturePerParent) {
  Pen p;
  p.run(60.05f);
  EXPECT_EQ(p.pen.m_MobSize, 3);
  p.run(60);
  EXPECT_EQ(p.pen.m_MobSize, 6);
  EXPECT_EQ(p.record.m_Amount, 6);
  EXPECT_EQ(p.record.m_IDName, "Hen");

  Pen tutorial;
  tutorial.host.first_login = true;
  tutorial.run(3.05f);
  EXPECT_EQ(tutorial.pen.m_MobSize, 3);
  tutorial.run(30);
  EXPECT_EQ(tutorial.pen.m_MobSize, 10);

  Pen empty("", 0);
  empty.run(120);
  EXPECT_EQ(empty.pen.m_MobSize, 0);

  // A kind without a breeding time: nothing, rather than a creature every frame.
  Pen no_cycle;
  no_cycle.host.spawn["Hen"] = 0;
  no_cycle.pen.m_MaxTimer = 0;
  no_cycle.run(2);
  EXPECT_EQ(no_cycle.pen.m_MobSize, 0);
}

TEST(BreedingPen, TheCountStopsAt500) {
  Pen p("Hen", 3, 499);
  p.run(60.05f);
  EXPECT_EQ(p.pen.m_MobSize, 500);

  Pen far("Hen", 3, 480);
  far.away(1000);  // +50
  EXPECT_EQ(far.pen.m_MobSize, 500);
  EXPECT_EQ(far.pen.m_MobSizeOffline, "Max");
}

TEST(BreedingPen, ReturningBreedsForTheGameClockTimeAway) {
  Pen p;
  p.away(1000);
  EXPECT_EQ(p.pen.m_MobSize, 50);  // (1000 * 3) / 60
  EXPECT_FLOAT_EQ(p.pen.m_Timer, 50);
  EXPECT_EQ(p.pen.m_MobSizeOffline, "+50");
  p.run(1.1f);
  EXPECT_EQ(p.pen.m_MobSizeOffline, "");

  Pen doubled;
  doubled.host.double_progress = true;
  doubled.away(1000);
  EXPECT_EQ(doubled.pen.m_MobSize, 100);

  Pen resumed;
  resumed.run(10);
  resumed.host.clock += 125;
  resumed.pen.f_Return(resumed.host);
  EXPECT_EQ(resumed.pen.m_MobSize, 6);  // two whole cycles, three parents
}

TEST(BreedingPen, ATapCollectsKillCreaturesAndTwiceAfterADoubleRoll) {
  Pen p("Hen", 3, 20);
  p.host.roll = 0;  // no double
  p.pen.f_TouchNode(p.host);
  EXPECT_EQ(p.host.actions["Hen"], 3);
  EXPECT_EQ(p.pen.m_MobSize, 17);
  EXPECT_EQ(p.host.energy_spent, 1);
  EXPECT_EQ(p.host.drops, 1);

  p.pen.f_TouchNode(p.host);  // within the tap wait
  EXPECT_EQ(p.host.actions["Hen"], 3);
  EXPECT_EQ(p.host.energy_spent, 1);

  p.run(0.4f);
  p.host.roll = 90;  // 90 >= 100 - (0 + 10): the next tap is a double
  p.pen.f_TouchNode(p.host);
  EXPECT_EQ(p.host.actions["Hen"], 6);
  EXPECT_TRUE(p.host.instant);
  p.run(0.4f);
  p.host.roll = 0;
  p.pen.f_TouchNode(p.host);
  EXPECT_EQ(p.host.actions["Hen"], 12);
  EXPECT_FALSE(p.host.instant);
  EXPECT_EQ(p.pen.m_MobSize, 8);

  p.run(0.4f);
  p.host.energy_ok = false;
  p.pen.f_TouchNode(p.host);
  EXPECT_EQ(p.pen.m_MobSize, 8);
  EXPECT_EQ(p.host.energy_spent, 3);
}

TEST(BreedingPen, TapsOnLockedEmptyAndIdlePens) {
  Pen idle("Hen", 3, 0);
  idle.pen.f_TouchNode(idle.host);
  EXPECT_EQ(idle.host.energy_spent, 0) << "nothing waiting costs nothing";

  Pen empty("", 0);
  empty.pen.f_TouchNode(empty.host);
  EXPECT_EQ(empty.host.empty_taps, 1);

  FakeStation host;
  BreedingField record = make_breeding_field(2, true);
  BreedingGameObject locked;
  locked.m_ID = 2;
  locked.f_Activate(record, host);
  locked.f_TouchNode(host);
  EXPECT_EQ(host.locked_taps, 1);
  locked.f_Update(host, 0.1f);
  EXPECT_TRUE(record.m_Unlock) << "a locked pen writes nothing";
  locked.f_BreedingUnLock(host);
  EXPECT_FALSE(record.m_Unlock) << "the immediate save sees the bought pen";
  EXPECT_EQ(host.saves, 1);
}

TEST(BreedingPen, SpeedUpAddsWholeCyclesOf120Seconds) {
  Pen p("Sheep", 2, 0);
  p.pen.f_AdsSpeed();
  EXPECT_EQ(p.pen.m_MobSize, 4);
  EXPECT_EQ(p.pen.m_MobSizeOffline, "+120s");
}

TEST(BreedingPen, DoubleProgressCollectsAllButOne) {
  Pen p("Hen", 3, 7);
  p.host.double_progress = true;
  p.run(0.1f);
  EXPECT_EQ(p.pen.m_MobSize, 1);
  EXPECT_EQ(p.host.actions["Hen"], 6);
}

}  // namespace
}  // namespace game
