// The special event: the story opens once three BetterLife quests are finished, line 11
// switches the restaurant phase on, finishing a restaurant quest resumes it at line 12 (once:
// no loop between 12 and 13), line 26 ends it with the newspaper and the end screen, and a
// relaunch at any point resumes where the player can go on.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/engine.h"
#include "engine/text/utf8.h"
#include "game/activities/pier.h"
#include "game/persistence/save_manager.h"
#include "game/progression/story_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/game/progression/quest_fixture.h"

namespace game::testing {
namespace {

// The shipped quests: BetterLife 30, 31, 32, 33; TheWorldRestaurant 11, 25, 26.
constexpr int kBetterLife[] = {30, 31, 32, 33};
constexpr int kCatchOfTheDay = 25;

struct EventSession : QuestSession {
  EventSession() {
    engine.run_for(0.2);  // the interface is built
    qm().f_ActivatePlanner();  // a player past the tutorial
    SaveManager::m_Instance->m_OnUpload = [this](const std::string& type, const std::string& text) {
      if (type == "save_progress") progress = text;
    };
    qm().m_OnReport = [this](e_Goaltype t, float amount, const std::string&, int) {
      if (t == e_Goaltype::Gold) gold_reports.push_back(amount);
    };
  }
  SpecialEventManager& ev() { return *SpecialEventManager::m_Instance; }
  // Reports the quest's goal until it is at its last level (other quests of the goal may
  // take the first reports).
  void finish(int id) {
    c_Quest& q = quest(id);
    for (int i = 0; i < 60 && !q.m_Goal.f_AtMaxLevel(); ++i)
      qm().f_CheckQuestIsDone(q.m_Goal.m_GoalType, 1e6f, "", Quest_Manager::kPlannerList);
    ASSERT_TRUE(q.m_Goal.f_AtMaxLevel()) << id;
  }
  void report() { qm().f_CheckQuestIsDone(e_Goaltype::Stone, 1, "", Quest_Manager::kPlannerList); }
  void next() { ASSERT_TRUE(verb("next").ok); }
  // Taps the window (finishing each line first) until the story reaches the line.
  void advance_to(int line) {
    for (int i = 0; i < 200 && ev().m_IndexDialogue < line && ev().f_WindowShown(); ++i) {
      next();
      engine.run_for(0.05);
    }
    ASSERT_EQ(ev().m_IndexDialogue, line);
  }
  void start_story() {
    for (int id : {30, 31, 32}) finish(id);
  }
  bool listed(int id) {
    for (const c_Quest* q : qm().m_QuestActive)
      if (q->m_IdLocal == id) return true;
    return false;
  }
  bool pier_open() { return UI_Manager::m_Instance->m_Map->find_as<engine::Button>("Pier")->usable; }
  std::string name() { return ev().m_CharName->text; }

  std::string progress;  // the last progress section uploaded
  std::vector<float> gold_reports;
};

TEST(SpecialEvent, StartsWhenTheThirdBetterLifeQuestIsFinishedAndComesBackUntilLineEleven) {
  EventSession s;
  s.finish(30);
  s.finish(31);
  s.report();
  EXPECT_FALSE(s.ev().f_WindowShown());
  EXPECT_FALSE(s.ev().m_IsUntoucable);

  s.finish(32);  // the report that finishes it opens the story
  EXPECT_TRUE(s.ev().f_WindowShown());
  EXPECT_EQ(s.ev().m_IndexDialogue, 0);
  EXPECT_EQ(s.name(), "Pip");
  EXPECT_TRUE(s.ev().m_Char[SpecialEventManager::kCompanion]->active());

  s.advance_to(5);
  s.ev().m_DialogueEvent->set_active(false);
  s.finish(33);  // a fourth: the window again, at the line reached
  EXPECT_TRUE(s.ev().f_WindowShown());
  EXPECT_EQ(s.ev().m_IndexDialogue, 5);
  s.ev().m_DialogueEvent->set_active(false);
  s.report();
  EXPECT_TRUE(s.ev().f_WindowShown());
  EXPECT_FALSE(s.listed(kCatchOfTheDay));
  EXPECT_FALSE(s.pier_open());
}

TEST(SpecialEvent, ATapWhileTypingShowsTheLineAndTheNextTapGoesOn) {
  EventSession s;
  s.engine.strings().select(1);  // Spanish: accented letters are several bytes
  s.start_story();
  s.engine.run_for(0.5);
  ASSERT_TRUE(s.ev().m_IsTyping);
  const std::string typed = s.ev().m_TextDialogue->text;
  EXPECT_TRUE(engine::utf8::valid(typed));
  // 0.05 s, then a letter every 0.02 s: about 23 letters after half a second.
  EXPECT_NEAR(static_cast<double>(engine::utf8::length(typed)), 23, 2);
  s.next();
  EXPECT_FALSE(s.ev().m_IsTyping);
  EXPECT_EQ(s.ev().m_IndexDialogue, 0);
  EXPECT_EQ(s.ev().m_TextDialogue->text, s.engine.strings().get("Story", "se0"));
  s.next();
  EXPECT_EQ(s.ev().m_IndexDialogue, 1);
  s.engine.run_for(4);
  EXPECT_FALSE(s.ev().m_IsTyping);
  EXPECT_EQ(s.ev().m_TextDialogue->text, s.engine.strings().get("Story", "se1"));
}

TEST(SpecialEvent, LineOneTakesThePlayerToThePierWhereTheMayorSpeaks) {
  EventSession s;
  s.start_story();
  s.advance_to(1);
  EXPECT_EQ(s.name(), "Mayor Bram");
  EXPECT_TRUE(s.ev().m_Char[SpecialEventManager::kMayor]->active());
  s.engine.run_for(1.5);
  EXPECT_EQ(Game_Manager::m_Instance->m_GameActivity, e_Activities::Pier);
  ASSERT_NE(Pier::m_Instance, nullptr);
  EXPECT_TRUE(s.ev().f_WindowShown());
  EXPECT_EQ(s.ev().m_IndexDialogue, 1);
}

TEST(SpecialEvent, LineElevenOpensTheRestaurantPhaseAndSavesItAtOnce) {
  EventSession s;
  s.player().m_RecehCurrency(4321);
  s.start_story();
  s.advance_to(10);
  s.progress.clear();
  s.gold_reports.clear();
  s.advance_to(11);
  EXPECT_TRUE(s.ev().m_IsUntoucableActive);
  EXPECT_FALSE(s.ev().f_WindowShown());
  EXPECT_TRUE(s.listed(kCatchOfTheDay));
  EXPECT_TRUE(s.pier_open());
  EXPECT_EQ(s.gold_reports, std::vector<float>{4321});
  EXPECT_NE(s.progress.find("\"m_IsUntoucableActive\":true"), std::string::npos);
  // The restaurant's special-event panel shows through the fade, then both go.
  EXPECT_TRUE(s.ev().m_EventPanel->active());
  s.engine.run_for(2.1);
  EXPECT_FALSE(s.ev().m_EventPanel->active());
  EXPECT_FALSE(UI_Manager::m_Instance->m_Fade->active());
  // No restaurant quest finished: reports open nothing.
  s.report();
  EXPECT_FALSE(s.ev().f_WindowShown());
}

TEST(SpecialEvent, AFinishedRestaurantQuestResumesAtTwelveOnceAndTheStoryReachesItsEnd) {
  EventSession s;
  s.start_story();
  s.advance_to(11);
  s.finish(kCatchOfTheDay);
  EXPECT_TRUE(s.ev().f_WindowShown());
  EXPECT_EQ(s.ev().m_IndexDialogue, 12);
  EXPECT_EQ(s.name(), "Pip");
  s.advance_to(13);  // back to the pier, which does not start the part again
  s.engine.run_for(1.5);
  ASSERT_NE(Pier::m_Instance, nullptr);
  EXPECT_EQ(s.ev().m_IndexDialogue, 13);
  s.advance_to(14);
  s.report();  // a report during part two leaves the story where it is
  EXPECT_EQ(s.ev().m_IndexDialogue, 14);
  s.advance_to(19);
  EXPECT_EQ(s.name(), "Chef Amara");

  s.progress.clear();
  s.advance_to(26);
  EXPECT_TRUE(s.ev().m_IsUntoucabDone);
  EXPECT_FALSE(s.ev().f_WindowShown());
  EXPECT_NE(s.progress.find("\"m_IsUntoucabDone\":true"), std::string::npos);
  s.engine.run_for(1.6);
  ASSERT_TRUE(s.ev().m_Newspaper->active());
  ASSERT_TRUE(verbs::tap(s.engine, s.ev().m_Newspaper->find("Close")));
  ASSERT_TRUE(s.ev().m_EndPopup->active());
  ASSERT_TRUE(verbs::tap(s.engine, s.ev().m_EndPopup->find("End")));
  EXPECT_FALSE(s.ev().m_EndPopup->active());
  s.engine.run_for(0.4);
  EXPECT_TRUE(s.ev().m_EndText->active());
  s.engine.run_for(3.6);
  EXPECT_FALSE(s.ev().m_EndText->active());
  EXPECT_FALSE(s.ev().m_Newspaper->active());
  s.report();
  EXPECT_FALSE(s.ev().f_WindowShown());
}

// The app ends (killed or quit) at a point of the story and starts again from what it
// uploaded; the next quest report shows where the story stands.
TEST(SpecialEvent, ARelaunchResumesWhereThePlayerCanGoOn) {
  struct Point {
    const char* name;
    int line;            // reached before the app ends
    bool restaurant_quest;  // a restaurant quest was finished (from line 11)
    std::optional<int> window_line;  // after a relaunch and a report: the window at this line
    bool restaurant, done;
    bool via_pier = false;  // the player walks onto the pier instead of making a report
  };
  const Point points[] = {
      {"part one", 5, false, 0, false, false},
      {"right after line 11, nothing else saved", 11, false, std::nullopt, true, false},
      {"part two at line 15", 15, true, 12, true, false},
      {"part two at line 15, back on the pier", 15, true, 12, true, false, true},
      {"after the end", 26, true, std::nullopt, true, true},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(p.name);
    std::string saved;
    {
      EventSession s;
      s.start_story();
      s.advance_to(std::min(p.line, SpecialEventManager::kRestaurantLine));
      if (p.restaurant_quest) s.finish(kCatchOfTheDay);
      if (p.line > SpecialEventManager::kRestaurantLine) s.advance_to(p.line);
      saved = s.progress;
    }
    EventSession s;
    ASSERT_FALSE(saved.empty());
    SaveManager::m_Instance->f_LoadProgress(saved);
    EXPECT_EQ(s.ev().m_IsUntoucableActive, p.restaurant);
    EXPECT_EQ(s.ev().m_IsUntoucabDone, p.done);
    EXPECT_EQ(s.pier_open(), p.restaurant);
    if (p.via_pier) {
      s.enter("Pier", e_Activities::Pier);
    } else {
      s.report();
    }
    EXPECT_EQ(s.ev().f_WindowShown(), p.window_line.has_value());
    if (p.window_line) {
      EXPECT_EQ(s.ev().m_IndexDialogue, *p.window_line);
    }
    if (p.restaurant && !p.done) {
      EXPECT_EQ(s.listed(kCatchOfTheDay), !p.restaurant_quest);
    }
    if (p.window_line == 12) s.advance_to(SpecialEventManager::kLastLine);  // and on to the end
  }
}

}  // namespace
}  // namespace game::testing
