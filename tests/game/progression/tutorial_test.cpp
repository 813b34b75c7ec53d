// The first-login tutorial in a whole session: the dialogue box and its typewriter, what
// each kind of step does, the hand-over to the player until an activity reports the task,
// the end at the last step and the skip. Content errors of the step table read a small
// fixture.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "engine/content/content.h"
#include "engine/media/skeleton.h"
#include "engine/text/utf8.h"
#include "game/persistence/save_manager.h"
#include "game/progression/dialogue_manager.h"
#include "game/progression/tutorial_manager.h"
#include "game/ui/ui_manager.h"
#include "game/verbs.h"
#include "tests/game/progression/quest_fixture.h"

namespace game {
namespace {

// A session of a first-login player standing in the quarry with the skip button shown, where the
// tests drive the tutorial. show() puts a step on screen with its sentence finished, one "next"
// then moves to the step after it, and the checks read the managers and the widgets of the stage.
// The first-login flag is set before the area is entered.
struct TutorialSession : testing::QuestSession {
  TutorialSession() {
    player().m_FirstLogin = true;
    step() = 5;  // past the opening scene
    enter("Mining", e_Activities::Mining);
    UI_Manager::m_Instance->f_ShowSkipTutorial(true);
  }
  // The area on screen is left before the session goes, as a quitting player leaves it.
  ~TutorialSession() { world.shutdown(); }
  Tutorial_Manager& t() { return *Tutorial_Manager::m_Instance; }
  Dialogue_Manager& d() { return t().f_Dialogue(); }
  // Returns a reference, so assigning to it moves the tutorial's own index. That alone puts
  // nothing on screen; f_DialogueStart() shows the line of the step it finds there.
  int& step() { return Game_Manager::m_Instance->m_IndexTutorial; }
  // Step `p_Step` on screen, its sentence typed out.
  void show(int p_Step) {
    // Only an empty dialogue gets the placeholder, so sentences already loaded are kept.
    if (d().m_Sentence.empty()) d().m_Sentence = {"T0"};  // the tutorial's dialogue runs
    step() = p_Step;
    // A step that handed control to the player leaves this flag false, so it is raised again
    // before the line starts.
    t().m_Tutorial = true;
    d().f_DialogueStart();
    // Long enough for the typing to end. Without it the next tap would only complete the sentence,
    // and tests that call show(n) and then "next" would stay at n instead of reaching n + 1.
    engine.run_for(3);
  }
  engine::Widget* find(const std::string& path) { return engine.stage().find(path); }
  std::string text(const std::string& path) {
    auto* w = engine.stage().find_as<engine::Text>(path);
    // The marker tells a missing widget from one with empty text, which the skip test expects as
    // "" for a reward not granted.
    return w ? w->text : "<none>";
  }
  bool usable(const std::string& path) {
    auto* b = engine.stage().find_as<engine::Button>(path);
    // A missing button also gives false, so a wrong path reads the same as a button that cannot be
    // pressed.
    return b && b->usable;
  }
};

TEST(TutorialDialogue, ATapWhileTypingShowsTheLineAndATapWhileHoldingDoesNothing) {
  TutorialSession s;
  s.show(1);
  s.step() = 2;
  s.d().f_DialogueStart();
  // Short enough to stop in the middle of the sentence; the typing check below confirms it before
  // the tap is tried.
  s.engine.run_for(0.3);
  const std::string whole = s.engine.strings().get(Dialogue_Manager::kTable, "T2");
  const std::string shown = s.text("UI/Dialogue/Text");
  ASSERT_TRUE(s.d().m_Typing);
  EXPECT_LT(shown.size(), whole.size());
  // Searching backwards from position 0 can match only at index 0, which makes this a starts-with
  // test.
  EXPECT_EQ(whole.rfind(shown, 0), 0u) << "the line typed so far is the start of the sentence";
  ASSERT_TRUE(s.verb("next").ok);
  EXPECT_EQ(s.text("UI/Dialogue/Text"), whole);
  EXPECT_EQ(s.step(), 2) << "the tap finished the typing only";
  ASSERT_TRUE(s.verb("next").ok);
  EXPECT_EQ(s.step(), 3);

  // Spanish: the sentence is typed by whole characters.
  Game_Manager::m_Instance->f_SetLanguage(1);
  s.engine.run_for(0.5);
  s.show(2);
  EXPECT_EQ(s.text("UI/Dialogue/Text"), s.engine.strings().get(Dialogue_Manager::kTable, "T2"));
  // The count is in characters, not bytes: "adiós" is 5 characters but 6 bytes in UTF-8, so
  // comparing with size() would fail on accented text.
  EXPECT_EQ(s.d().visibleCount, static_cast<int>(engine::utf8::length(s.text("UI/Dialogue/Text"))));

  s.show(10);
  ASSERT_TRUE(s.verb("next").ok);  // step 11 hands control to the player
  EXPECT_EQ(s.step(), 11);
  s.engine.run_for(0.1);
  EXPECT_FALSE(s.find("UI/Dialogue")->active());
  EXPECT_FALSE(s.verb("next").ok);
  // The verb has just been refused, so the manager is called directly to prove that it holds the
  // step by itself.
  s.d().f_DisplayNextSentance();
  EXPECT_EQ(s.step(), 11) << "a tap while the player acts changes nothing";
}

TEST(TutorialSteps, EachKindOfStepDoesWhatItsRowSays) {
  struct Case {
    // The step arrived at, not the one shown first: for 39 the loop shows 38 and taps once.
    int step;
    const char* what;
    std::function<void(TutorialSession&)> check;
    const char* area = nullptr;  // where the step is played (else the quarry)
    // Used only together with an area; with a null area the session stays where its constructor
    // put it.
    e_Activities activity = e_Activities::Mining;
  };
  const Case cases[] = {
      {39, "market hand", [](TutorialSession& s) {
         EXPECT_TRUE(s.find("Market/Street/Pointer2")->active());
         EXPECT_FALSE(s.find("Market/Street/Pointer0")->active());
       }, "Market", e_Activities::Market},
      {43, "fishing hint", [](TutorialSession& s) { EXPECT_TRUE(s.find("Fishing/TapHint")->active()); }, "Fishing",
       e_Activities::Fishing},
      {97, "home hint", [](TutorialSession& s) {
         EXPECT_TRUE(s.find("Home/Buttons/SleepHint")->active());
         EXPECT_FALSE(s.find("Home/Buttons/Ads")->active());
       }, "Home", e_Activities::Home},
      {1, "guide animation", [](TutorialSession& s) {
         auto* guide = s.engine.stage().find_as<engine::Skeleton>("UI/Guide");
         // Guards the track read below. A failed ASSERT in a lambda leaves that lambda only, so
         // the remaining cases still run.
         ASSERT_TRUE(guide && guide->active() && guide->track(0));
         EXPECT_EQ(guide->track(0)->animation, s.t().f_Content().m_GuideAnimations[0]);
       }},
      {8, "speaker named", [](TutorialSession& s) { EXPECT_EQ(s.text("UI/Dialogue/Name"), s.player().m_NameNpc[0]); }},
      {19, "portrait", [](TutorialSession& s) {
         EXPECT_EQ(s.text("UI/Dialogue/Name"), s.player().m_NameNpc[1]);
         // Name and portrait share an index: speaker 1 is expected with the second name and the
         // second portrait.
         EXPECT_EQ(s.engine.stage().find_as<engine::Image>("UI/Dialogue/Portrait")->sprite,
                   s.t().f_Content().m_Portraits[1]);
       }},
      {9, "map pointer", [](TutorialSession& s) {
         // False means the tutorial has handed control over and waits for the player to act.
         EXPECT_FALSE(s.t().m_Tutorial);
         EXPECT_EQ(s.t().f_PointedArea(), static_cast<int>(e_Activities::Mining));
         EXPECT_TRUE(s.find("UI/MapTutorial")->active());
         EXPECT_TRUE(s.usable("UI/Main/MapButton"));
         EXPECT_TRUE(s.usable("UI/Map/Mining"));
         EXPECT_FALSE(s.usable("UI/Map/Market")) << "only the area pointed at";
       }},
      {11, "tutorial quest", [](TutorialSession& s) {
         EXPECT_FALSE(s.t().m_Tutorial);
         ASSERT_NE(s.qm().f_Find(101), nullptr);
         EXPECT_TRUE(s.qm().f_Find(101)->m_IsActive);
         EXPECT_EQ(s.text("UI/QuestHint"), s.engine.strings().get("ShitQuest", "s1"));
         EXPECT_FALSE(s.usable("UI/Main/MapButton")) << "no map while a task is on";
         EXPECT_TRUE(s.find("Mining/TapHint")->active());
         ASSERT_TRUE(s.verb("strike").ok);
         EXPECT_FALSE(s.find("Mining/TapHint")->active()) << "gone at the first strike";
       }},
      {46, "Receh and the pop-up", [](TutorialSession& s) {
         // A fresh session holds 0 Receh, as the check of step 2 shows, so the whole 500 comes
         // from step 46. The skip table agrees: 8500 are still due at step 45 and 8000 at step 50.
         EXPECT_EQ(s.player().m_RecehCurrency(), 500);
         EXPECT_TRUE(s.find("UI/TutorialPopup")->active());
         EXPECT_TRUE(s.find("UI/TutorialPopup/Tip4")->active());
         EXPECT_FALSE(s.find("UI/TutorialPopup/Tip0")->active());
       }},
      {52, "lots the farm lets go", [](TutorialSession& s) {
         EXPECT_EQ(s.t().m_SlotFarm, 1);
         EXPECT_EQ(s.t().f_PointedArea(), static_cast<int>(e_Activities::Farming));
       }},
      {95, "energy emptied", [](TutorialSession& s) {
         EXPECT_EQ(s.player().m_CurrEnergy, 0);
         EXPECT_EQ(s.t().f_PointedArea(), static_cast<int>(e_Activities::Home));
       }},
      {2, "a step of the sentence only", [](TutorialSession& s) {
         EXPECT_TRUE(s.t().m_Tutorial);
         EXPECT_EQ(s.player().m_RecehCurrency(), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new session for each case keeps currency, quests and widgets changed by one row out of the
    // next.
    TutorialSession s;
    // The area is entered before the step is played, because the row's hints are widgets of that
    // area.
    if (c.area) s.enter(c.area, c.activity);
    s.show(c.step - 1);
    // Arriving by a tap makes the step's row act. One tap is enough because show() has let the
    // previous sentence finish.
    ASSERT_TRUE(s.verb("next").ok);
    ASSERT_EQ(s.step(), c.step);
    s.engine.run_for(0.1);
    c.check(s);
  }
}

// The mayor's figure comes with his lines and goes when the player is handed the task that
// follows them, at the farm and at the pens.
TEST(TutorialSteps, TheMayorGoesWhenThePlayerIsHandedTheTask) {
  // The first number is a step where the mayor speaks, the second the step that hands over the
  // task.
  for (const auto& [talks, task] : {std::pair{55, 60}, std::pair{74, 75}}) {
    TutorialSession s;
    auto* mayor = s.find("UI/Mayor");
    ASSERT_NE(mayor, nullptr);
    s.show(talks - 1);
    ASSERT_TRUE(s.verb("next").ok);
    EXPECT_TRUE(mayor->active()) << talks;
    // Jumps over the lines in between: for the farm, 55 is played, then 59 is shown and the tap
    // reaches 60.
    s.show(task - 1);
    ASSERT_TRUE(s.verb("next").ok);
    ASSERT_EQ(s.step(), task);
    EXPECT_FALSE(mayor->active()) << task;
  }
}

TEST(TutorialHandOver, EachActivityGoesOnWithTheStepItHeld) {
  struct Case {
    int step;  // the step that handed control over
    std::function<void(TutorialSession&)> act;
  };
  // Builds the action for one area. The inner lambda copies its captures because it runs after
  // this call has returned.
  auto enter = [](const char* area, e_Activities a) { return [area, a](TutorialSession& s) { s.enter(area, a); }; };
  const Case cases[] = {
      {9, enter("Mining", e_Activities::Mining)},
      {13, enter("Carpentry", e_Activities::Carpentry)},
      {17, enter("Market", e_Activities::Market)},
      {40, enter("Fishing", e_Activities::Fishing)},
      {52, enter("Farming", e_Activities::Farming)},
      {67, enter("Breeding", e_Activities::Breeding)},
      {95, enter("Home", e_Activities::Home)},
      {11, [](TutorialSession& s) { s.qm().f_CheckQuestIsDone(e_Goaltype::Stone, 1, "", Quest_Manager::kPlannerList); }},
      {50, [](TutorialSession& s) {  // the planner opened on the way keeps the tutorial quest counting
         Game_Manager::m_Instance->f_OpenTabGame(9);
         s.qm().f_CheckQuestIsDone(e_Goaltype::seed, 1, "", Quest_Manager::kPlannerList);
       }},
      {101, [](TutorialSession&) {}},  // the server never gave the bottle to use: no wait for it
      {97, [](TutorialSession& s) {  // sleeping fills the energy
         s.player().m_IsSleep = true;
         // Just under the maximum, so sleeping fills the bar within the two seconds the loop runs.
         s.player().m_CurrEnergy = s.player().m_MaxEnergy - 0.01f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    TutorialSession s;
    s.show(c.step - 1);
    ASSERT_TRUE(s.verb("next").ok);
    // Proves that control was handed over first; otherwise the flag checked after the action could
    // simply have stayed true.
    ASSERT_FALSE(s.t().m_Tutorial);
    c.act(s);
    s.engine.run_for(2);
    EXPECT_TRUE(s.t().m_Tutorial) << "the step shows again";
    // The activity brings back the step it held and does not move past it; going on takes another
    // tap.
    EXPECT_EQ(s.step(), c.step);
  }
}

// The game interface is hidden while the pier's arrival and the home's opening scene play, and
// shown again when the tutorial's dialogue starts.
TEST(TutorialStart, TheInterfaceIsHiddenWhileTheArrivalClipsPlay) {
  TutorialSession s;
  // Replaces the 5 set by the constructor, which lies past the opening scene and would keep it
  // from being tested.
  s.step() = 0;
  s.enter("Pier", e_Activities::Pier);
  EXPECT_FALSE(s.find("UI/Main")->active()) << "the pier's arrival";
  s.enter("Home", e_Activities::Home);
  EXPECT_FALSE(s.find("UI/Main")->active()) << "the home's opening scene";
  // Time for the opening scene to end and the dialogue to start, which brings the interface back.
  s.engine.run_for(8);
  EXPECT_TRUE(s.t().m_Tutorial);
  EXPECT_TRUE(s.find("UI/Main")->active());
}

// The run's tutorial starting at step 32 starts with no energy; at another step, or at a later
// home start of the same run, the energy stays.
TEST(TutorialStart, StartingAtStep32EmptiesTheEnergyOnce) {
  // The neighbours 31 and 33 show that the rule holds for exactly 32, not for a range.
  for (int saved : {31, 32, 33}) {
    SCOPED_TRACE(saved);
    TutorialSession s;
    s.step() = saved;
    s.player().m_CurrEnergy = 50;
    s.enter("Home", e_Activities::Home);
    EXPECT_FLOAT_EQ(s.player().m_CurrEnergy, saved == Tutorial_Manager::kNoEnergyStartStep ? 0 : 50);
    s.player().m_CurrEnergy = 50;
    // The step and the energy are put back and the home is left and entered again, so the second
    // start differs from the first only in coming later in the run.
    s.step() = saved;
    s.enter("Market", e_Activities::Market);
    s.enter("Home", e_Activities::Home);
    EXPECT_FLOAT_EQ(s.player().m_CurrEnergy, 50);
  }
}

TEST(TutorialEnd, TheLastStepClearsTheFlagAndSavesEverySectionOnce) {
  std::set<std::string> uploads;  // outlives the session, which saves as it goes
  TutorialSession s;
  // Installed before the last step is played, since the saves happen during the tap.
  SaveManager::m_Instance->m_OnUpload = [&](const std::string& type, const std::string&) { uploads.insert(type); };
  s.show(103);
  s.t().m_Tutorial = true;
  ASSERT_TRUE(s.verb("next").ok);
  EXPECT_EQ(s.step(), 104);
  EXPECT_FALSE(s.player().m_FirstLogin);
  EXPECT_FALSE(s.t().m_Tutorial);
  EXPECT_FALSE(s.d().m_Typing) << "no line after the last";
  // Comparing whole sets fails on a missing section as well as on an unexpected one; repeated
  // uploads of a section fold into one entry.
  EXPECT_EQ(uploads, (std::set<std::string>{"save_breeding", "save_extra", "save_farming", "save_market",
                                                  "save_progress"}));
  EXPECT_FALSE(s.find("UI/SkipTutorial")->active());
  EXPECT_TRUE(s.usable("UI/Main/MapButton"));
  s.engine.run_for(1);
  EXPECT_FALSE(s.find("UI/Dialogue")->active());
}

TEST(TutorialSkip, GrantsWhatTheStepsNotPlayedYetWouldHave) {
  struct Case {
    int step;
    // The texts expected on the reward panel, where an empty one means nothing is left to grant.
    const char *receh, *rupy, *ananas;
    bool bottle;
    bool pickaxe;  // the pickaxe goal reported
  };
  // Neighbouring rows show which step grants what, and the step skipped at counts as played. From
  // 82 to 83 the rupy falls from 15 to 5 and the ananas from 2 to 1, so step 83 gives 10 and 1;
  // step 92 gives the remaining 5 and 1. The bottle belongs to step 101.
  const Case cases[] = {
      {0, "+8500", "+15", "+2", true, false},  {45, "+8500", "+15", "+2", true, false},
      {50, "+8000", "+15", "+2", true, false}, {64, "", "+15", "+2", true, false},
      {82, "", "+15", "+2", true, false},      {83, "", "+5", "+1", true, false},
      {91, "", "+5", "+1", true, true},        {92, "", "", "", true, true},
      {100, "", "", "", true, true},           {101, "", "", "", false, true},
      {102, "", "", "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("skipped at " + std::to_string(c.step));
    TutorialSession s;
    bool pickaxe = false;
    // The flag is only ever raised, so reports of other goals that follow cannot clear it.
    s.qm().m_OnReport = [&](e_Goaltype g, float, const std::string&, int) { pickaxe |= g == e_Goaltype::UpgradePickaxe; };
    // Placed straight at the step without playing the earlier ones, so the panel depends on the
    // step number, not on what was really received.
    s.show(c.step);
    auto tapped = verbs::tap(s.engine, s.find("UI/SkipTutorial"));
    ASSERT_TRUE(tapped.ok) << tapped.message;
    EXPECT_FALSE(s.player().m_FirstLogin);
    EXPECT_EQ(s.text("UI/TutorialReward/Receh"), c.receh);
    EXPECT_EQ(s.text("UI/TutorialReward/Rupy"), c.rupy);
    EXPECT_EQ(s.text("UI/TutorialReward/Ananas"), c.ananas);
    EXPECT_EQ(s.find("UI/TutorialReward/Bottle")->active(), c.bottle);
    EXPECT_EQ(pickaxe, c.pickaxe);
  }
}

// A bad step table names its file and entry.
TEST(TutorialContent, ABadStepTableIsAContentError) {
  // Left open after "steps": each case supplies the array and the write below adds the closing
  // brace. There is one portrait, so index 0 is the only valid one and 3 is out of range.
  const std::string head = R"({"dialogues": [{"m_Name": "Timor", "m_Sentence": ["T0"]}], "portraits": ["a"],
                              "guide_animations": ["idle"], "mayor_animations": ["idle"], "steps": )";
  // Each table is paired with a fragment of the message it must cause. The tables that test
  // something else still contain an end step, so the missing-end error does not get in the way.
  const std::pair<const char*, const char*> cases[] = {
      {R"([{"step": 1, "end": true}, {"step": 1, "guide": 0}])", "listed twice"},
      {R"([{"step": 1, "portrait": 3}, {"step": 2, "end": true}])", "out of range"},
      {R"([{"step": 1, "quest": "Tlog"}, {"step": 2, "end": true}])", "hint"},
      {R"([{"step": 1, "rupy": {"amount": 0, "source": "x"}}, {"step": 2, "end": true}])", "grants nothing"},
      {R"([{"step": 1, "guide": 0}])", "ends the tutorial"},
  };
  test_support::TempFolder dir("tutorial-content");
  // Opening a file for writing creates no folders, so this must come before the first write.
  std::filesystem::create_directories(dir.path() / "tutorial");
  for (const auto& [steps, message] : cases) {
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // load, and opening it again replaces the previous case's table.
    std::ofstream(dir.path() / TutorialContent::kFile) << head << steps << "}";
    try {
      TutorialContent::load(engine::Content(dir.path()));
      // Reached only when the load did not throw; a different exception type is not caught here
      // and fails the test.
      ADD_FAILURE() << "accepted: " << steps;
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace game
