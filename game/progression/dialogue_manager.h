#pragma once
// The dialogue box: the speaker, the sentence typed out character by character, and the tap
// that finishes the typing or moves the tutorial on by one step.
#include <cstdint>
#include <deque>
#include <string>

#include "engine/loop/routine.h"

namespace engine {
class Engine;
class Text;
}  // namespace engine

namespace game {

class Game_Manager;
class Tutorial_Manager;
struct Dialogue;

class Dialogue_Manager {
 public:
  static Dialogue_Manager* m_Instance;
  // The locale table of the tutorial's sentences: entry "T" + step.
  static constexpr const char* kTable = "Tutorial Text";
  static constexpr float kStartWait = 0.1f, kCharWait = 0.02f, kEndWait = 0.1f;

  Dialogue_Manager(engine::Engine& engine, Game_Manager& game, Tutorial_Manager& tutorial);
  ~Dialogue_Manager();
  Dialogue_Manager(const Dialogue_Manager&) = delete;
  Dialogue_Manager& operator=(const Dialogue_Manager&) = delete;

  std::deque<std::string> m_Sentence;
  engine::Text* m_NameText = nullptr;      // set when the interface is built
  engine::Text* m_DialogueText = nullptr;
  std::string m_LocalizedStringEvent;      // the entry the box shows
  int32_t t_Totaltext = 0, t_CounterText = 0, visibleCount = 0;
  bool m_Typing = false;

  void f_StartDialogue(const Dialogue& p_Dialogue);
  // The tap on the box: finishes the typing, or moves the tutorial on by one step.
  void f_DisplayNextSentance();
  // Shows sentence `m_IndexTutorial` with the typewriter.
  void f_DialogueStart();
  void f_SkipType();
  // Moves the tutorial on at once, even while the sentence is being typed.
  void f_SkipDialogue();
  void f_EndDialogue();
  void f_Stop();
  // The whole sentence on screen now (the localised entry).
  std::string f_Sentence() const;

 private:
  engine::Routine f_TypeSentence();
  void f_Advance();

  engine::Engine& engine_;
  Game_Manager& game_;
  Tutorial_Manager& tutorial_;
  engine::RoutineGroup m_Routines;
};

}  // namespace game
