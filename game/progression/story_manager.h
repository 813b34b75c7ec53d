#pragma once
// The special event: a story chapter in numbered lines between the player's companion and
// the village. It opens by itself once three BetterLife quests are finished (part one,
// lines 0 to 10, with a move to the pier), switches the restaurant phase on at line 11 (the
// TheWorldRestaurant quests join the planner and the pier opens on the map), resumes at
// line 12 once a restaurant quest is finished (part two, back on the pier) and ends at
// line 26 with a newspaper and an end screen.
//
// The line number is not saved: a relaunch during a part starts that part again from its
// first line, where the story also moves the player to the pier. The phase and the end
// are saved in the progress section at once when they are reached.
#include <array>
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/ui/widget.h"

namespace engine {
class Content;
class Engine;
class Skeleton;
}  // namespace engine

namespace game {

class World;
class Game_Manager;
class Player_Data;
class Quest_Manager;
class SaveManager;
class Screen;

// The authored side of the story: portraits and the figures' animations.
struct SpecialEvent_Definition {
  static constexpr int kPictures = 7;
  std::array<std::string, kPictures> m_Char;  // portrait sprites: 0 companion, 5 stranger, 6 mayor
  std::vector<std::string> m_ATanuki;          // the companion's animations (0 .. 4 used)
  std::vector<std::string> m_AMayor;           // the mayor's animations (0, 1 used)
  static SpecialEvent_Definition load(const engine::Content& content);
};

class SpecialEventManager {
 public:
  static SpecialEventManager* m_Instance;
  static constexpr int kStartQuests = 3;     // BetterLife quests finished to start the story
  static constexpr int kRestaurantLine = 11;
  static constexpr int kPartTwoLine = 12;
  static constexpr int kLastLine = 26;
  static constexpr float kTypeStart = 0.05f, kTypeStep = 0.02f, kTypeEnd = 0.1f;
  static constexpr int kCompanion = 0, kStranger = 5, kMayor = 6;  // portraits

  struct Collaborators {
    engine::Engine& engine;
    Game_Manager& game;
    Player_Data& player;
    Quest_Manager& quests;
    SaveManager& saves;
    Screen& ui;
  };
  SpecialEventManager(Collaborators c, SpecialEvent_Definition def);
  ~SpecialEventManager();
  SpecialEventManager(const SpecialEventManager&) = delete;
  SpecialEventManager& operator=(const SpecialEventManager&) = delete;

  // --- state
  int m_IndexDialogue = 0;            // the current line (not saved)
  bool m_IsUntoucable = false;        // started since launch (not saved)
  bool m_IsUntoucableActive = false;  // the restaurant phase is on (saved)
  bool m_IsUntoucabDone = false;      // the story reached its end (saved)
  int m_UntoucableIndex = 0;          // BetterLife quests finished at the last check
  bool m_IsTyping = false;
  int t_CounterText = 0, t_Totaltext = 0, visibleCount = 0;
  int t_Char = 100;

  // --- the window and the closing screens (under "UI"; null until the interface is built)
  engine::Panel* m_DialogueEvent = nullptr;  // "UI/SpecialEvent"
  std::array<engine::Image*, SpecialEvent_Definition::kPictures> m_Char{};
  engine::Text* m_CharName = nullptr;
  engine::Text* m_TextDialogue = nullptr;   // the characters typed so far
  engine::Text* m_TextLocalize = nullptr;   // the whole line, localised (not shown)
  engine::Button* m_Next = nullptr;         // the window's tap
  engine::Skeleton *m_Tanuki = nullptr, *m_Mayor = nullptr, *m_Beurit = nullptr;
  engine::Panel* m_EventPanel = nullptr;    // "UI/SpecialEventPanel": the restaurant opens
  engine::Panel* m_Newspaper = nullptr;     // "UI/Newspaper"
  engine::Panel* m_EndPopup = nullptr;      // "UI/EndPopup"
  engine::Panel* m_EndText = nullptr;       // "UI/EndText"

  // --- the two checks run after every goal progress
  void f_TriggerUntoucableEvent();
  void f_TriggerRecehComplete();
  // The pier started: part two begins there when it is due and has not begun.
  void f_PierStarted();
  // A TheWorldRestaurant quest is finished, so part two is due.
  bool f_RestaurantQuestFinished() const;

  // --- lines
  void f_UntoucableEvent();
  void f_DialogueStart();
  void f_NextDialogue();
  void f_SkipDialogue();
  void f_ChangeChar(int p_Index);
  bool f_WindowShown() const;
  // --- the closing: the newspaper's close button, then the end popup's button
  void f_ClosePaper();
  void f_End();

 private:
  void f_Build(engine::Widget& p_UI);
  void f_BuildWindow(engine::Widget& p_UI);
  void f_BuildClosing(engine::Widget& p_UI);
  void f_ShowWindow(bool p_Show);
  void f_Speaker(const char* p_Key);
  void f_Animate(engine::Skeleton* p_Figure, const std::vector<std::string>& p_List, size_t p_Index);
  void f_Companion(size_t p_Animation);
  void f_MayorSpeaks(size_t p_Animation);
  void f_HideMarket();
  void f_StartPartTwo();
  void f_RestaurantPhase();
  void f_StoryDone();
  void f_ShowLine();
  void f_PierButton();
  void f_Fade(bool p_In);
  void f_OnReport();
  int f_FinishedBetterLife() const;
  engine::Routine f_TypeSentance();
  engine::Routine f_fade();
  engine::Routine f_IntoNewGame();
  engine::Routine f_EndSequence();

  Collaborators c_;
  SpecialEvent_Definition def_;
  engine::RoutineGroup m_Routines;
  std::vector<engine::Connection> m_Connections;
};

// The console verb `next`, the developer verb `finish`, and the special event's `state`.
void register_special_event_console(World& world, SpecialEventManager& events, Quest_Manager& quests);

}  // namespace game
