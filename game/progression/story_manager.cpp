/*
 * Plays a two-part story as numbered dialogue lines, started by quest progress. Quest reports lead
 * to f_OnReport, which opens part one once enough BetterLife quests are at their last level, and
 * part two once a TheWorldRestaurant quest is. From there m_IndexDialogue drives the story:
 * f_UntoucableEvent types the current line and runs its step, and taps move to the next one. Part
 * one ends in the restaurant phase, part two in a newspaper and a closing popup; each end sets a
 * saved flag that keeps its part from starting again. Typing and fade sequences share m_Routines,
 * so starting a line stops whatever sequence still runs.
 */
#include "game/progression/story_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/media/skeleton.h"
#include "engine/text/utf8.h"
#include "game/items/enumerator.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/persistence/save_manager.h"
#include "game/progression/quest_manager.h"

namespace game {

SpecialEventManager* SpecialEventManager::m_Instance = nullptr;

namespace {

constexpr const char* kFile = "quests/story.json";
constexpr const char* kTable = "Story";
constexpr const char* kSkin = "default";
constexpr int kMarketTab = 8;  // the market screen, while the market is loaded
// Speaker names of the table.
constexpr const char* kNameCompanion = "NameCompanion";
constexpr const char* kNameMayor = "NameMayor";
constexpr const char* kNameStranger = "NameStranger";
constexpr const char* kNameChef = "NameChef";
// The fade sequences' waits.
constexpr float kPanelShown = 1.5f, kPanelFadeOut = 0.5f;
constexpr float kPaperFadeIn = 1.0f, kPaperFadeOut = 0.5f;
constexpr float kEndTextWait = 0.3f, kEndTextShown = 3.0f, kEndFadeOut = 0.5f;

std::string line_key(int p_Line) { return "se" + std::to_string(p_Line); }

}  // namespace

SpecialEvent_Definition SpecialEvent_Definition::load(const engine::Content& content) {
  const nlohmann::json j = content.load(kFile);
  SpecialEvent_Definition d;
  auto pictures = engine::require_values<std::string>(j, "m_Char", kFile, "special event");
  // The count must match exactly: the copy below fills a fixed array and would run past its end
  // with more names.
  if (pictures.size() != kPictures) throw engine::ContentError(kFile, "m_Char", "needs 7 portrait sprites");
  std::copy(pictures.begin(), pictures.end(), d.m_Char.begin());
  d.m_ATanuki = engine::require_values<std::string>(j, "m_ATanuki", kFile, "special event");
  d.m_AMayor = engine::require_values<std::string>(j, "m_AMayor", kFile, "special event");
  // f_Animate picks from these lists without a bounds check. The story's steps use companion
  // animations 0, 3 and 4 and mayor animations 0 and 1, so shorter lists are refused here, before
  // a line can reach for a missing one.
  if (d.m_ATanuki.size() < 5) throw engine::ContentError(kFile, "m_ATanuki", "needs the companion's animations 0 to 4");
  if (d.m_AMayor.size() < 2) throw engine::ContentError(kFile, "m_AMayor", "needs the mayor's animations 0 and 1");
  return d;
}

SpecialEventManager::SpecialEventManager(Collaborators c, SpecialEvent_Definition def)
    : c_(c), def_(std::move(def)), m_Routines(c.engine.loop()) {
  m_Instance = this;
  auto& values = c_.saves.m_Values;
  // The stored flags are read before the hooks are set; from then on the save asks the live
  // members instead.
  m_IsUntoucableActive = values.m_IsUntoucableActive.value;
  m_IsUntoucabDone = values.m_IsUntoucabDone.value;
  values.m_IsUntoucableActive.get = [this] { return m_IsUntoucableActive; };
  values.m_IsUntoucableActive.set = [this](const bool& v) {
    m_IsUntoucableActive = v;
    // A load can change the phase after the map was built, so the button is set again.
    f_PierButton();
  };
  values.m_IsUntoucabDone.get = [this] { return m_IsUntoucabDone; };
  values.m_IsUntoucabDone.set = [this](const bool& v) { m_IsUntoucabDone = v; };
  m_Connections.push_back(c_.quests.goal_reported.connect([this](const c_Quest&) { f_OnReport(); }));
  // The report that finishes a level is counted after its progress: check again then.
  m_Connections.push_back(c_.quests.level_reached.connect([this](const c_Quest&) { f_OnReport(); }));
  c_.ui.f_OnBuilt([this](engine::Widget& ui) { f_Build(ui); });
}

// The last state goes back into the stored values first, so both flags remain there once this
// object is gone. The hooks capture this and must not outlive it.
SpecialEventManager::~SpecialEventManager() {
  auto& values = c_.saves.m_Values;
  values.m_IsUntoucableActive.value = m_IsUntoucableActive;
  values.m_IsUntoucabDone.value = m_IsUntoucabDone;
  values.m_IsUntoucableActive.get = nullptr;
  values.m_IsUntoucableActive.set = nullptr;
  values.m_IsUntoucabDone.get = nullptr;
  values.m_IsUntoucabDone.set = nullptr;
  if (m_Instance == this) m_Instance = nullptr;
}

// ------------------------------------------------------------------------------ widgets

void SpecialEventManager::f_Build(engine::Widget& p_UI) {
  f_BuildWindow(p_UI);
  f_BuildClosing(p_UI);
  // Applies a phase that was loaded before the map existed, when f_PierButton had nothing to set.
  f_PierButton();
}

void SpecialEventManager::f_BuildWindow(engine::Widget& p_UI) {
  const engine::Strings& s = c_.engine.strings();
  m_DialogueEvent = &p_UI.add<engine::Panel>("SpecialEvent");
  m_DialogueEvent->set_active(false);
  auto& figures = m_DialogueEvent->add<engine::Panel>("Figures");
  m_Tanuki = &figures.add<engine::Skeleton>("Companion");
  m_Tanuki->animations = def_.m_ATanuki;
  m_Mayor = &figures.add<engine::Skeleton>("Mayor");
  m_Mayor->animations = def_.m_AMayor;
  m_Beurit = &figures.add<engine::Skeleton>("Chef");
  auto& portrait = m_DialogueEvent->add<engine::Panel>("Portrait");
  for (int i = 0; i < SpecialEvent_Definition::kPictures; ++i) {
    m_Char[i] = &portrait.add<engine::Image>("Char" + std::to_string(i));
    m_Char[i]->sprite = def_.m_Char[i];
    m_Char[i]->set_active(false);
  }
  m_CharName = &m_DialogueEvent->add<engine::Text>("Name");
  m_TextDialogue = &m_DialogueEvent->add<engine::Text>("Text");
  // Stays hidden and holds the whole line in the player's language; f_TypeSentance copies it piece
  // by piece into m_TextDialogue.
  m_TextLocalize = &m_DialogueEvent->add<engine::Text>("Line");
  m_TextLocalize->set_active(false);
  m_Next = &s.add_button(*m_DialogueEvent, "Next", kTable, "Next", [this] { f_SkipDialogue(); });
}

// All four panels start hidden. m_EventPanel belongs to the restaurant phase; the other three
// follow one another at the end of the story: the newspaper, the popup from its Close button, then
// the end text from the popup's End button.
void SpecialEventManager::f_BuildClosing(engine::Widget& p_UI) {
  const engine::Strings& s = c_.engine.strings();
  m_EventPanel = &p_UI.add<engine::Panel>("SpecialEventPanel");
  s.add_text(*m_EventPanel, "Title", kTable, "RestaurantOpen");
  m_EventPanel->set_active(false);
  m_Newspaper = &p_UI.add<engine::Panel>("Newspaper");
  s.add_text(*m_Newspaper, "Name", kTable, "PaperName");
  s.add_text(*m_Newspaper, "Headline", kTable, "PaperHeadline");
  s.add_text(*m_Newspaper, "Story", kTable, "PaperStory");
  s.add_button(*m_Newspaper, "Close", kTable, "PaperClose", [this] { f_ClosePaper(); });
  m_Newspaper->set_active(false);
  m_EndPopup = &p_UI.add<engine::Panel>("EndPopup");
  s.add_text(*m_EndPopup, "Text", kTable, "EndPopup");
  s.add_button(*m_EndPopup, "End", kTable, "EndButton", [this] { f_End(); });
  m_EndPopup->set_active(false);
  m_EndText = &p_UI.add<engine::Panel>("EndText");
  s.add_text(*m_EndText, "Text", kTable, "EndText");
  m_EndText->set_active(false);
}

// The map's pier button takes the player there only during the restaurant phase and after.
void SpecialEventManager::f_PierButton() {
  if (!c_.ui.m_Map) return;
  if (auto* pier = c_.ui.m_Map->find_as<engine::Button>(std::string(activity_scene_name(e_Activities::Pier))))
    pier->usable = m_IsUntoucableActive;
}

void SpecialEventManager::f_ShowWindow(bool p_Show) {
  if (m_DialogueEvent) m_DialogueEvent->set_active(p_Show);
}

// A window under a hidden parent counts as not shown, even if it is active itself.
bool SpecialEventManager::f_WindowShown() const { return m_DialogueEvent && m_DialogueEvent->active_in_hierarchy(); }

// ------------------------------------------------------------------------------ checks

void SpecialEventManager::f_OnReport() {
  f_TriggerUntoucableEvent();
  f_TriggerRecehComplete();
}

// Walks m_Quest rather than the planner list, so a finished quest counts whether or not the
// planner still lists it.
int SpecialEventManager::f_FinishedBetterLife() const {
  return static_cast<int>(std::count_if(c_.quests.m_Quest.begin(), c_.quests.m_Quest.end(), [](const c_Quest& q) {
    return q.m_QuestGroup == e_QuestGroup::BetterLife && q.m_Goal.f_AtMaxLevel();
  }));
}

// One finished quest of the group is enough.
bool SpecialEventManager::f_RestaurantQuestFinished() const {
  return std::any_of(c_.quests.m_Quest.begin(), c_.quests.m_Quest.end(), [](const c_Quest& q) {
    return q.m_QuestGroup == e_QuestGroup::TheWorldRestaurant && q.m_Goal.f_AtMaxLevel();
  });
}

// m_IsUntoucable marks part one as started, so later reports only bring the window back instead of
// typing the line again. When the restaurant phase came from the save, m_IsUntoucableActive ends
// the method before a new start.
void SpecialEventManager::f_TriggerUntoucableEvent() {
  m_UntoucableIndex = f_FinishedBetterLife();
  if (m_UntoucableIndex < kStartQuests) return;
  if (!m_IsUntoucable) {
    if (m_IsUntoucableActive) return;
    m_IsUntoucable = true;
    f_UntoucableEvent();
  }
  // Until the restaurant phase, every further report brings the window back at its line.
  if (!m_IsUntoucableActive) f_ShowWindow(true);
}

void SpecialEventManager::f_TriggerRecehComplete() {
  if (!m_IsUntoucableActive || !f_RestaurantQuestFinished()) return;
  // Part two starts once: a report during it leaves the story at its line.
  if (m_IsUntoucabDone || m_IndexDialogue >= kPartTwoLine) return;
  engine::log::info("SpecialEvent2");
  f_StartPartTwo();
}

// Asks the same conditions as f_TriggerRecehComplete without waiting for a report: the restaurant
// quest may already be finished, for example in a loaded save, with no further report to set part
// two going.
void SpecialEventManager::f_PierStarted() {
  if (!m_IsUntoucableActive || m_IsUntoucabDone || m_IndexDialogue >= kPartTwoLine) return;
  if (f_RestaurantQuestFinished()) f_StartPartTwo();
}

// Setting the line to kPartTwoLine also marks part two as running, since both callers refuse to
// start once m_IndexDialogue has reached it. The window has to be shown again because
// f_RestaurantPhase hid it.
void SpecialEventManager::f_StartPartTwo() {
  m_IndexDialogue = kPartTwoLine;
  f_UntoucableEvent();
  f_ShowWindow(true);
}

// ------------------------------------------------------------------------------ lines

void SpecialEventManager::f_DialogueStart() {
  // Ends the typing of the previous line, which would otherwise go on writing into the same text.
  m_Routines.stop_all();
  if (m_TextLocalize) c_.engine.strings().bind(*m_TextLocalize, kTable, line_key(m_IndexDialogue));
  if (m_TextDialogue) {
    // f_ShowLine left this text bound to the previous line. Without a table and key, a change of
    // language cannot put that line back while the new one is being typed.
    m_TextDialogue->table.clear();
    m_TextDialogue->key.clear();
    m_TextDialogue->text.clear();
  }
  m_IsTyping = true;
  visibleCount = t_CounterText = t_Totaltext = 0;
  f_ChangeChar(-1);
  c_.engine.audio().play("dialogue");
  m_Routines.start(f_TypeSentance());
}

engine::Routine SpecialEventManager::f_TypeSentance() {
  co_await engine::wait(kTypeStart);
  // Copied once, so the typing keeps one language to its end; f_ShowLine then binds the text in
  // the current one.
  const std::string line = m_TextLocalize ? m_TextLocalize->text : std::string{};
  // Counts characters, not bytes: é takes two bytes in UTF-8 but one step of typing.
  t_Totaltext = static_cast<int>(engine::utf8::length(line));
  // One more character every step of game time, however long the frames are.
  const double start = c_.engine.loop().time();
  while (visibleCount < t_Totaltext) {
    // After 3 steps 4 characters are due, and after a single long frame of 10 steps 11 appear at
    // once. The small addend keeps a quotient such as 2.9999999 from being cut down to 2.
    const int due = 1 + static_cast<int>((c_.engine.loop().time() - start) / kTypeStep + 1e-6);
    visibleCount = std::min(due, t_Totaltext);
    t_CounterText = visibleCount;
    if (m_TextDialogue) m_TextDialogue->text = std::string(engine::utf8::prefix(line, visibleCount));
    if (visibleCount < t_Totaltext) co_await engine::next_frame();
  }
  // m_IsTyping is still true during this wait, so a tap now ends the line rather than moving on.
  co_await engine::wait(kTypeEnd);
  f_ShowLine();
}

// The whole line, and it follows a change of language from now on.
void SpecialEventManager::f_ShowLine() {
  if (m_TextDialogue) c_.engine.strings().bind(*m_TextDialogue, kTable, line_key(m_IndexDialogue));
  c_.engine.audio().stop("dialogue");
  m_IsTyping = false;
}

// The first tap completes a line that is still being typed, the next one goes on. The routine has
// to stop before f_ShowLine, or it would write its shorter piece over the whole line in a later
// frame.
void SpecialEventManager::f_SkipDialogue() {
  if (m_IsTyping) {
    c_.engine.audio().play("click4");
    m_Routines.stop_all();
    f_ShowLine();
    return;
  }
  f_NextDialogue();
}

void SpecialEventManager::f_NextDialogue() {
  // Nothing follows the last line, and running its step again would call f_StoryDone a second
  // time.
  if (m_IndexDialogue >= kLastLine) return;
  m_IndexDialogue += 1;
  f_UntoucableEvent();
  c_.engine.audio().play("click4");
}

// An index that matches no picture, such as the -1 from f_DialogueStart, hides them all.
void SpecialEventManager::f_ChangeChar(int p_Index) {
  for (int i = 0; i < SpecialEvent_Definition::kPictures; ++i)
    if (m_Char[i]) m_Char[i]->set_active(i == p_Index);
}

void SpecialEventManager::f_Speaker(const char* p_Key) {
  if (m_CharName) c_.engine.strings().bind(*m_CharName, kTable, p_Key);
}

void SpecialEventManager::f_Animate(engine::Skeleton* p_Figure, const std::vector<std::string>& p_List,
                                    size_t p_Index) {
  c_.game.f_SetAnimationGrafic(p_List[p_Index], true, 1, p_Figure, kSkin);
}

void SpecialEventManager::f_Companion(size_t p_Animation) {
  f_Speaker(kNameCompanion);
  f_ChangeChar(kCompanion);
  f_Animate(m_Tanuki, def_.m_ATanuki, p_Animation);
}

void SpecialEventManager::f_MayorSpeaks(size_t p_Animation) {
  f_Speaker(kNameMayor);
  f_ChangeChar(kMayor);
  f_Animate(m_Mayor, def_.m_AMayor, p_Animation);
}

void SpecialEventManager::f_HideMarket() {
  // The tab is null while the market is not loaded.
  if (engine::Widget* market = c_.ui.m_Tabs[kMarketTab]) market->set_active(false);
}

// Starts the current line, then its step of the story.
void SpecialEventManager::f_UntoucableEvent() {
  // Must come before the step: it hides the portraits, one of which the step may then show, and it
  // stops all routines, which would include the sequence that kRestaurantLine or kLastLine starts.
  f_DialogueStart();
  switch (m_IndexDialogue) {
    case 0:
      f_Companion(4);
      if (c_.engine.input().key_down("Escape")) c_.game.f_Back();
      break;
    case 1:
      f_HideMarket();
      c_.game.f_Load("Pier", static_cast<int>(e_Activities::Pier));
      f_MayorSpeaks(0);
      break;
    case 2: case 6: case 9: case 15:
      f_Speaker(kNameStranger);
      f_ChangeChar(kStranger);
      break;
    // Names the speaker but shows no portrait, since f_DialogueStart has just hidden them all.
    case 3: f_Speaker(kNameStranger); break;
    case 4: case 14: f_MayorSpeaks(0); break;
    case 5: case 23: case 24: f_Companion(0); break;
    case 7: f_Companion(3); break;
    case 8: f_Speaker(kNameCompanion); break;
    case kRestaurantLine: f_RestaurantPhase(); break;
    case kPartTwoLine:
      f_Companion(0);
      f_HideMarket();
      break;
    case 13:
      f_HideMarket();
      c_.game.f_Load("Pier", static_cast<int>(e_Activities::Pier));
      break;
    case 19: f_Speaker(kNameChef); break;
    case 20: case 25: f_MayorSpeaks(1); break;
    case kLastLine: f_StoryDone(); break;
    // A line without a step of its own is typed under the last speaker's name, with no portrait.
    default: break;
  }
}

void SpecialEventManager::f_RestaurantPhase() {
  // The flag comes first because the Gold report below can come back through f_OnReport, where a
  // false flag would show the window again. The planner list is rebuilt before that report too,
  // since planner reports go to the quests in that list.
  m_IsUntoucableActive = true;
  f_PierButton();
  c_.quests.f_ActivatePlanner();
  f_ShowWindow(false);
  m_Routines.start(f_fade());
  // f_DialogueStart began this sound for the line, whose window is now hidden.
  c_.engine.audio().stop("dialogue");
  f_Companion(0);
  f_HideMarket();
  c_.quests.f_CheckQuestIsDone(e_Goaltype::Gold, static_cast<float>(c_.player.m_RecehCurrency()), "",
                               Quest_Manager::kPlannerList);
  // Saved at once: the phase (and the Receh just reported) must outlive a crash.
  c_.saves.f_SaveProgress();
}

void SpecialEventManager::f_StoryDone() {
  f_ShowWindow(false);
  // Set before f_SaveProgress, which reads it through the hook. Once it is true, neither
  // f_TriggerRecehComplete nor f_PierStarted starts part two again.
  m_IsUntoucabDone = true;
  c_.engine.audio().stop("dialogue");
  m_Routines.start(f_IntoNewGame());
  c_.saves.f_SaveProgress();
}

// ------------------------------------------------------------------------------ sequences

void SpecialEventManager::f_Fade(bool p_In) {
  c_.ui.f_Fade(p_In ? "in" : "out");
}

// The panel stays up for 1.5 + 0.5 = 2.0, through the fade out as well, and is hidden just before
// the fade itself is removed.
engine::Routine SpecialEventManager::f_fade() {
  f_Fade(true);
  if (m_EventPanel) m_EventPanel->set_active(true);
  co_await engine::wait(kPanelShown);
  f_Fade(false);
  co_await engine::wait(kPanelFadeOut);
  if (m_EventPanel) m_EventPanel->set_active(false);
  c_.ui.f_HideFade();
}

// The newspaper appears after 1.0 + 0.5 = 1.5, when the fade has been removed.
engine::Routine SpecialEventManager::f_IntoNewGame() {
  f_Fade(true);
  co_await engine::wait(kPaperFadeIn);
  f_Fade(false);
  co_await engine::wait(kPaperFadeOut);
  c_.ui.f_HideFade();
  if (m_Newspaper) m_Newspaper->set_active(true);
}

// Only opens the popup; the newspaper stays active until f_EndSequence hides it.
void SpecialEventManager::f_ClosePaper() {
  c_.engine.audio().play("click4");
  if (m_EndPopup) m_EndPopup->set_active(true);
}

void SpecialEventManager::f_End() {
  c_.engine.audio().play("click4");
  // Hidden before the sequence starts, so a second tap on its button cannot start another one.
  if (m_EndPopup) m_EndPopup->set_active(false);
  m_Routines.start(f_EndSequence());
}

// The end text is active from 0.3 to 3.8: 3.0 of display, then 0.5 of fade out. The newspaper goes
// last, after the text and the fade.
engine::Routine SpecialEventManager::f_EndSequence() {
  f_Fade(true);
  co_await engine::wait(kEndTextWait);
  if (m_EndText) m_EndText->set_active(true);
  co_await engine::wait(kEndTextShown);
  f_Fade(false);
  co_await engine::wait(kEndFadeOut);
  if (m_EndText) m_EndText->set_active(false);
  c_.ui.f_HideFade();
  if (m_Newspaper) m_Newspaper->set_active(false);
}

}  // namespace game
