/*
 * Runs the tutorial's dialogue box. A tap either completes the sentence being typed or goes
 * through f_Advance, which raises the tutorial step, lets the tutorial change its scene and starts
 * typing the sentence of the new step. The text shown comes from the locale entry named after the
 * step; the m_Sentence queue only decides whether a dialogue is loaded.
 */
#include "game/progression/dialogue_manager.h"

#include "engine/engine.h"
#include "engine/text/utf8.h"
#include "game/core/game_manager.h"
#include "game/progression/dialogue_trigger.h"
#include "game/progression/tutorial_manager.h"

namespace game {

Dialogue_Manager* Dialogue_Manager::m_Instance = nullptr;

namespace {

constexpr const char* kSound = "dialogue";
constexpr const char* kUnknownSpeaker = "???";

}  // namespace

Dialogue_Manager::Dialogue_Manager(engine::Engine& engine, Game_Manager& game, Tutorial_Manager& tutorial)
    : engine_(engine), game_(game), tutorial_(tutorial), m_Routines(engine.loop()) {
  m_Instance = this;
}

Dialogue_Manager::~Dialogue_Manager() {
  if (m_Instance == this) m_Instance = nullptr;
}

void Dialogue_Manager::f_StartDialogue(const Dialogue& p_Dialogue) {
  if (game_.m_GameActivity == e_Activities::Register) return;
  if (m_NameText) m_NameText->text = kUnknownSpeaker;
  m_Sentence.assign(p_Dialogue.m_Sentence.begin(), p_Dialogue.m_Sentence.end());
  f_DisplayNextSentance();
}

// With a sentence half typed, the first tap completes it and the second one moves on. An empty
// queue is tested first, since then a dialogue must be loaded before any step can be taken.
void Dialogue_Manager::f_DisplayNextSentance() {
  if (!tutorial_.m_Tutorial) return;
  if (m_Sentence.empty()) {
    f_EndDialogue();
    return;
  }
  if (m_Typing) {
    f_SkipType();
    return;
  }
  f_Advance();
}

void Dialogue_Manager::f_SkipDialogue() {
  engine_.audio().play("click4");
  if (!tutorial_.m_Tutorial) return;
  f_Advance();
}

void Dialogue_Manager::f_Advance() {
  // Raised before f_ChangeScene, so the scene change and the sentence after it both work from the
  // new step.
  game_.m_IndexTutorial += 1;
  tutorial_.f_ChangeScene();
  if (tutorial_.f_Running()) f_DialogueStart();  // the last step ended it: no more lines
}

std::string Dialogue_Manager::f_Sentence() const {
  return m_LocalizedStringEvent.empty() ? std::string() : engine_.strings().get(kTable, m_LocalizedStringEvent);
}

void Dialogue_Manager::f_DialogueStart() {
  // Ends a typing routine that is still running; otherwise two of them would write to the same
  // text and counters.
  m_Routines.stop_all();
  m_LocalizedStringEvent = "T" + std::to_string(game_.m_IndexTutorial);
  m_Typing = true;
  visibleCount = 0;
  t_CounterText = 0;
  t_Totaltext = 0;
  if (m_DialogueText) m_DialogueText->text.clear();
  engine_.audio().play_on(kSound, kSound, true);
  m_Routines.start(f_TypeSentence());
}

// A sentence of 50 characters takes about 0.1 + 50 * 0.02 + 0.1 = 1.2 seconds.
engine::Routine Dialogue_Manager::f_TypeSentence() {
  co_await engine::wait(kStartWait);
  const std::string sentence = f_Sentence();
  t_Totaltext = static_cast<int32_t>(engine::utf8::length(sentence));
  while (visibleCount < t_Totaltext) {
    visibleCount += 1;
    t_CounterText = visibleCount;
    if (m_DialogueText) m_DialogueText->text = std::string(engine::utf8::prefix(f_Sentence(), visibleCount));
    co_await engine::wait(kCharWait);
  }
  // m_Typing is still true during this pause, so a tap here counts as completing the sentence and
  // does not move the tutorial on.
  co_await engine::wait(kEndWait);
  m_Typing = false;
  f_Stop();
}

void Dialogue_Manager::f_SkipType() {
  // The stopped routine never reaches its own last lines, so this method has to clear m_Typing and
  // stop the typing sound itself.
  m_Routines.stop_all();
  const std::string sentence = f_Sentence();
  t_Totaltext = static_cast<int32_t>(engine::utf8::length(sentence));
  visibleCount = t_CounterText = t_Totaltext;
  if (m_DialogueText) m_DialogueText->text = sentence;
  m_Typing = false;
  f_Stop();
  engine_.audio().play("click4");
}

void Dialogue_Manager::f_EndDialogue() {
  if (!tutorial_.m_Tutorial) return;
  // Leads back into f_StartDialogue, which refills the queue and takes the next step.
  tutorial_.f_Trigger().f_DialogueTrigger(Tutorial_Manager::kDialogue);
  tutorial_.f_UpdateChar(0);
}

void Dialogue_Manager::f_Stop() { engine_.audio().stop(kSound); }

}  // namespace game
