#pragma once
// The first-login tutorial: the step counter (Game_Manager.m_IndexTutorial), what each step
// of the authored table does, the hand-over to the player until an activity reports the
// task done, the map's pointer and blockers, the end at the last step and the skip.
// What the areas read of it and tell it is TutorialGuide (game/core/tutorial_guide.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/loop/signal.h"
#include "game/core/tutorial_guide.h"
#include "game/progression/tutorial_steps.h"

namespace engine {
class Engine;
class Widget;
class Panel;
class Text;
class Image;
class Skeleton;
}  // namespace engine

namespace game {

class Game_Manager;
class Player_Data;
class SaveManager;
class Server_Progress;
class Currency_Manager;
class Quest_Manager;
class Screen;
class Dialogue_Manager;
class Dialogue_Trigger;

class Tutorial_Manager final : public TutorialGuide {
 public:
  static Tutorial_Manager* m_Instance;
  // The tutorial's dialogue.
  static constexpr const char* kDialogue = "Timor";
  // The home starts the opening scene up to this step; later it continues the tutorial.
  static constexpr int kOpeningLastStep = 4;
  // Map pointer k points at area k + 1 (1 mining ... 7 home).
  static constexpr int kFirstPointerArea = 1;
  static constexpr int kDeveloperStep = 95;
  // A run whose tutorial starts at this step starts with no energy.
  static constexpr int kNoEnergyStartStep = 32;
  // The market's tutorial pop-up pages that tell an upgrade was paid.
  static constexpr int kHouseDonePage = 2, kToolDonePage = 4;

  struct Collaborators {
    engine::Engine& engine;
    Game_Manager& game;
    Player_Data& player;
    SaveManager& saves;
    Server_Progress& api;
    Currency_Manager& currency;
    Quest_Manager& quests;
    Screen& ui;
  };
  Tutorial_Manager(Collaborators c, TutorialContent p_Content);
  ~Tutorial_Manager();
  Tutorial_Manager(const Tutorial_Manager&) = delete;
  Tutorial_Manager& operator=(const Tutorial_Manager&) = delete;

  // --- what the areas on screen show of the tutorial: step_started, market_pointer_shown and
  // opening_moved (TutorialGuide).
  // The tutorial ended, at its last step or skipped (the offerwall's button may show now).
  engine::Signal<> ended;

  // --- state (with TutorialGuide's m_Tutorial, m_SlotFarm and m_PopupIndex)
  int32_t m_IndexChar = 0;   // the portrait shown
  bool m_IsPointer = false;  // the map's pointer shows
  int32_t m_PointerIndex = 0;
  bool m_FarmTutorial = false, m_BreedingTutorial = false;

  // --- widgets (set when the interface is built)
  engine::Panel* m_TutorialGameObject = nullptr;  // the dialogue box
  engine::Panel* m_Popup = nullptr;
  std::vector<engine::Widget*> m_PopupTutorial, m_Tutorial2;
  engine::Image* m_CharPP = nullptr;  // the speaker's portrait
  engine::Text* m_Local = nullptr;  // the quest hint
  engine::Panel* m_MapTutorial = nullptr;
  std::vector<engine::Widget*> m_Fingger;  // the interface's pointing hands
  engine::Skeleton *m_Guide = nullptr, *m_Mayor = nullptr;

  // --- steps
  void f_ChangeScene();
  void f_ContinueTutorial(float p_Time) override;
  void f_UpdateChar(int p_Index);
  void f_PopUpTutorial(int p_Index, int p_Index2) override;
  void f_PopUpClose();
  // The upgrade the tutorial asked for is paid: the pop-up's last page tells the player so.
  void f_UpgradeDone(int p_Page);
  void f_OpenFingger(int p_Index);
  void f_CloseFingger();
  void f_BtnNormal();
  void f_MarketPointer(int p_Index) override;
  // The tutorial's player starts the opening scene at home, or goes on where it was.
  void f_HomeStarted();
  // Ends the tutorial at once with what the steps not played yet would have granted.
  void f_Skip();

  const TutorialContent& f_Content() const { return content_; }
  // The first-login tutorial is still on.
  bool f_Running() const;
  Dialogue_Manager& f_Dialogue() { return *dialogue_; }
  Dialogue_Trigger& f_Trigger() { return *trigger_; }
  // The area the map pointer points at, or -1 when it is not shown.
  int f_PointedArea() const;

 private:
  struct Grants {
    int receh = 0, rupy = 0, ananas = 0, bottles = 0;
  };
  void f_Build(engine::Widget& p_UI);
  void f_BuildBox(engine::Widget& p_UI);
  void f_BuildPopup(engine::Widget& p_UI);
  void f_BuildPointers(engine::Widget& p_UI);
  void f_RunStep(const TutorialStep& p_Step);
  void f_RunFigures(const TutorialStep& p_Step);
  void f_SpeakerName(int p_Index);
  void f_RestoreSpeaker();
  void f_RunAreas(const TutorialStep& p_Step);
  void f_RunRewards(const TutorialStep& p_Step);
  void f_Grant(const TutorialStep& p_Step, Grants& p_Total);
  void f_Hold();
  bool f_TaskDone() const;
  void f_End();
  void f_Finish();
  void f_Update(float p_Dt);
  void f_UpdatePointer();
  void f_PlayFigure(engine::Skeleton* p_Figure, const std::vector<std::string>& p_List, int p_Index);
  engine::Routine f_OpeningScene();
  engine::Routine f_Continue(float p_Time);
  engine::Routine f_AwaitBottle(int p_Step, std::string p_Quest);

  Collaborators c_;
  TutorialContent content_;
  std::unique_ptr<Dialogue_Manager> dialogue_;
  std::unique_ptr<Dialogue_Trigger> trigger_;
  engine::RoutineGroup m_Routines;
  float m_Clock = 0;
  bool m_DeveloperKeys = false;  // key O moves the tutorial on to the home's steps
  bool m_Started = false;        // the tutorial went on from its saved step in this run
  engine::Connection update_, skip_, task_done_, bottle_used_;
};

}  // namespace game
