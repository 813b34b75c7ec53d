/*
 * Plays the tutorial as numbered steps taken from the content. f_ChangeScene looks up the step for
 * the game's current index and f_RunStep applies it: figures, rewards, areas, then the task. A
 * step that holds clears m_Tutorial, which hides the box until the game signals the task done and
 * f_ContinueTutorial brings the dialogue back. The player's m_FirstLogin flag says whether the
 * tutorial is running at all; f_End and f_Skip both clear it before they call f_Finish. Widgets
 * are null until the interface is built, so most methods test them first.
 */
#include "game/progression/tutorial_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/media/skeleton.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/persistence/save_manager.h"
#include "game/progression/dialogue_manager.h"
#include "game/progression/dialogue_trigger.h"
#include "game/progression/quest_manager.h"
#include "game/progression/server_progress.h"
#include "game/world.h"

namespace game {

Tutorial_Manager* Tutorial_Manager::m_Instance = nullptr;

namespace {

constexpr const char* kHintTable = "ShitQuest";
constexpr const char* kSound = "dialogue";
constexpr int kStoreTab = 8;   // the market's stall screen
constexpr int kHands = 8;      // pointing hands of the interface
constexpr int kPopupPages = 5, kPopupExtraPages = 6;
constexpr float kBottleAnswerWait = 0.5f;  // the bottle's request is on its way by then
constexpr float kPointerSpeed = 3.0f, kPointerScale = 1.3f;

}  // namespace

// The widgets are made later, in the f_OnBuilt callback; the signals are connected here, so a
// handler may run before any widget exists.
Tutorial_Manager::Tutorial_Manager(Collaborators c, TutorialContent p_Content)
    : c_(c), content_(std::move(p_Content)), m_Routines(c.engine.loop()) {
  m_Instance = this;
  m_DeveloperKeys = c_.game.f_World().settings().developer_keys;
  dialogue_ = std::make_unique<Dialogue_Manager>(c_.engine, c_.game, *this);
  // Needs dialogue_ to exist already, since it is dereferenced here.
  trigger_ = std::make_unique<Dialogue_Trigger>(*dialogue_, content_.m_Dialogues);
  c_.game.f_AttachTutorial(this);
  task_done_ = c_.game.tutorial_task_done.connect([this](float s) { f_ContinueTutorial(s); });
  bottle_used_ = c_.game.tutorial_bottle_used.connect([this] { f_CloseFingger(); });
  c_.ui.f_OnBuilt([this](engine::Widget& ui) { f_Build(ui); });
  update_ = c_.engine.loop().on_update([this](float dt) { f_Update(dt); });
  skip_ = c_.ui.tutorial_skip_pressed.connect([this] { f_Skip(); });
}

Tutorial_Manager::~Tutorial_Manager() {
  c_.game.f_AttachTutorial(nullptr);
  // Cleared only if it still points here, so a manager created later keeps its place.
  if (m_Instance == this) m_Instance = nullptr;
}

// ------------------------------------------------------------------------------ widgets

void Tutorial_Manager::f_Build(engine::Widget& p_UI) {
  f_BuildBox(p_UI);
  f_BuildPopup(p_UI);
  f_BuildPointers(p_UI);
}

void Tutorial_Manager::f_BuildBox(engine::Widget& p_UI) {
  const engine::Strings& s = c_.engine.strings();
  m_TutorialGameObject = &p_UI.add<engine::Panel>("Dialogue");
  // f_Update sets the box's visibility from m_Tutorial again on later frames, so other code
  // changes the flag and not the widget.
  m_TutorialGameObject->set_active(m_Tutorial);
  m_CharPP = &m_TutorialGameObject->add<engine::Image>("Portrait");
  // f_UpdateChar stores the index even when there is no portrait widget, so the stored one is
  // applied to the new image.
  f_UpdateChar(m_IndexChar);
  dialogue_->m_NameText = &m_TutorialGameObject->add<engine::Text>("Name");
  dialogue_->m_DialogueText = &m_TutorialGameObject->add<engine::Text>("Text");
  // The console's `next` verb finds this button by its name; renaming it here breaks the verb.
  s.add_button(*m_TutorialGameObject, "Next", "Labels", "DialogueNext", [this] { dialogue_->f_DisplayNextSentance(); });
  s.add_button(*m_TutorialGameObject, "SkipLine", "Labels", "DialogueSkip", [this] { dialogue_->f_SkipDialogue(); });
  m_Guide = &p_UI.add<engine::Skeleton>("Guide");
  m_Guide->animations = content_.m_GuideAnimations;
  m_Guide->set_active(false);
  m_Mayor = &p_UI.add<engine::Skeleton>("Mayor");
  m_Mayor->animations = content_.m_MayorAnimations;
  m_Mayor->set_active(false);
  m_Local = &p_UI.add<engine::Text>("QuestHint");
  m_Local->set_active(false);
}

void Tutorial_Manager::f_BuildPopup(engine::Widget& p_UI) {
  const engine::Strings& s = c_.engine.strings();
  m_Popup = &p_UI.add<engine::Panel>("TutorialPopup");
  m_Popup->set_active(false);
  // Emptied first so that a second build does not keep pointers to the widgets of the first.
  m_PopupTutorial.clear();
  m_Tutorial2.clear();
  for (int i = 0; i < kPopupPages; ++i)
    m_PopupTutorial.push_back(&s.add_text(*m_Popup, "Page" + std::to_string(i), Dialogue_Manager::kTable,
                                          "Popup" + std::to_string(i)));
  for (int i = 0; i < kPopupExtraPages; ++i)
    m_Tutorial2.push_back(&s.add_text(*m_Popup, "Tip" + std::to_string(i), Dialogue_Manager::kTable,
                                      "Tip" + std::to_string(i)));
  s.add_button(*m_Popup, "Close", "Labels", "Close", [this] { f_PopUpClose(); });
}

void Tutorial_Manager::f_BuildPointers(engine::Widget& p_UI) {
  const engine::Strings& s = c_.engine.strings();
  m_MapTutorial = &p_UI.add<engine::Panel>("MapTutorial");
  s.add_text(*m_MapTutorial, "Text", Dialogue_Manager::kTable, "MapHint");
  m_MapTutorial->set_active(false);
  m_Fingger.clear();
  // The hands are stored in order, so a step's hand number is the index here: 3 opens "Hand3".
  for (int i = 0; i < kHands; ++i) {
    auto& hand = p_UI.add<engine::Image>("Hand" + std::to_string(i));
    hand.sprite = "hand";
    hand.set_active(false);
    m_Fingger.push_back(&hand);
  }
}

// ------------------------------------------------------------------------------ steps

void Tutorial_Manager::f_ChangeScene() {
  // Quests are updated even when the tutorial is over. A step number the content does not know
  // changes nothing else.
  c_.quests.f_UpdateTutorial();
  if (!c_.player.m_FirstLogin) return;
  if (const TutorialStep* step = content_.f_Step(c_.game.m_IndexTutorial)) f_RunStep(*step);
}

// An end step runs f_End and nothing else, so other fields set on it are ignored. For the others
// the order matters: rewards come before the quest is activated, and the energy is set after both.
void Tutorial_Manager::f_RunStep(const TutorialStep& p_Step) {
  if (p_Step.end) {
    f_End();
    return;
  }
  f_RunFigures(p_Step);
  f_RunRewards(p_Step);
  f_RunAreas(p_Step);
  if (p_Step.map_pointer) {
    if (m_MapTutorial) m_MapTutorial->set_active(true);
    // Counted from kFirstPointerArea, not from the first activity; f_PointedArea adds the offset.
    m_PointerIndex = *p_Step.map_pointer;
    m_IsPointer = true;
  }
  // Pointing at the map implies a hold, because the player must leave the dialogue to tap the map.
  if (p_Step.hold || p_Step.map_pointer) {
    f_Hold();
    // The mayor only drops by to talk: he goes when the player is handed the task.
    if (m_Mayor && !p_Step.mayor) m_Mayor->set_active(false);
  }
  if (p_Step.quest) {
    c_.quests.f_ActiveQuest(*p_Step.quest);
    if (m_Local) {
      // The hint number becomes the key: hint 12 reads "s12".
      c_.engine.strings().bind(*m_Local, kHintTable, "s" + std::to_string(p_Step.hint));
      m_Local->set_active(true);
    }
  }
  // Tests whether the step sets a value, not the value itself, so a step can set the energy to 0.
  if (p_Step.energy) c_.player.m_CurrEnergy = *p_Step.energy;
  if (p_Step.wake) c_.player.m_IsSleep = c_.player.m_IsRecharge = false;
  if (p_Step.stop_sound) dialogue_->f_Stop();
}

void Tutorial_Manager::f_RunFigures(const TutorialStep& p_Step) {
  // The portrait goes first because f_UpdateChar also sets the speaker's name from the same
  // number; a step with its own speaker then overrides that name.
  if (p_Step.portrait) f_UpdateChar(*p_Step.portrait);
  if (p_Step.speaker) f_SpeakerName(*p_Step.speaker);
  if (p_Step.guide) f_PlayFigure(m_Guide, content_.m_GuideAnimations, *p_Step.guide);
  if (p_Step.mayor) f_PlayFigure(m_Mayor, content_.m_MayorAnimations, *p_Step.mayor);
}

void Tutorial_Manager::f_PlayFigure(engine::Skeleton* p_Figure, const std::vector<std::string>& p_List, int p_Index) {
  // A number outside the list leaves the figure as it was, hidden or still playing its last
  // animation.
  if (!p_Figure || p_Index < 0 || p_Index >= static_cast<int>(p_List.size())) return;
  p_Figure->set_active(true);
  c_.game.f_SetAnimationGrafic(p_List[static_cast<size_t>(p_Index)], true, 1.0f, p_Figure, "default");
}

void Tutorial_Manager::f_RunRewards(const TutorialStep& p_Step) {
  // The total is not used here; only f_Skip shows it.
  Grants total;
  f_Grant(p_Step, total);
  if (p_Step.popup) f_PopUpTutorial(p_Step.popup->first, p_Step.popup->second);
  // f_PopUpClose and f_UpgradeDone read this number later, and 0 makes both do nothing for the
  // tutorial.
  if (p_Step.popup_index) m_PopupIndex = *p_Step.popup_index;
  if (p_Step.bottle60 && p_Step.quest) m_Routines.start(f_AwaitBottle(p_Step.step, *p_Step.quest));
}

// A step that asks the player to use the bottle it granted does not wait for a bottle the
// server never gave (it refused, or could not be reached): the task counts as done.
engine::Routine Tutorial_Manager::f_AwaitBottle(int p_Step, std::string p_Quest) {
  co_await engine::wait(kBottleAnswerWait);
  co_await engine::until([this] { return c_.api.f_RequestsInFlight() == 0; });
  // Everything is checked again after the waits: the tutorial may have ended, the step may have
  // changed, or the bottle may have arrived.
  if (!c_.player.m_FirstLogin || c_.game.m_IndexTutorial != p_Step || c_.player.m_EnergyBottle[2] > 0) co_return;
  const bool waiting = std::any_of(c_.quests.m_Quest.begin(), c_.quests.m_Quest.end(),
                                   [&](const c_Quest& q) { return q.m_Title == p_Quest && q.m_IsActive; });
  // Reported as ordinary goal progress, so the step finishes through the same path as a bottle
  // really used.
  if (waiting) c_.quests.f_CheckQuestIsDone(e_Goaltype::botol, 1, "", Quest_Manager::kPlannerList);
}

// The rewards of one step, added to `p_Total`. Server-held ones are granted by the server
// once per account: a step played again after a restart asks again and changes nothing.
void Tutorial_Manager::f_Grant(const TutorialStep& p_Step, Grants& p_Total) {
  // Totals count what the steps ask for, not what the server confirms. Two steps with 100 and 50
  // receh leave 150 in p_Total.
  if (p_Step.receh > 0) {
    c_.currency.f_AddReceh(p_Step.receh);
    p_Total.receh += p_Step.receh;
  }
  if (p_Step.rupy) {
    c_.currency.f_AddRupy(p_Step.rupy->amount, p_Step.rupy->source);
    p_Total.rupy += p_Step.rupy->amount;
  }
  if (p_Step.ananas) {
    c_.currency.f_AddAnanas(p_Step.ananas->amount, p_Step.ananas->type, p_Step.ananas->source, nullptr);
    p_Total.ananas += p_Step.ananas->amount;
  }
  if (p_Step.bottle60) {
    Screen& ui = c_.ui;
    // The callback captures the screen and not this manager, so a late call does not go through
    // it.
    c_.currency.f_AddBtl60(p_Step.bottle60->amount, p_Step.bottle60->type, p_Step.bottle60->source,
                           [&ui] { ui.f_HideBtnEnergy(); });
    p_Total.bottles += p_Step.bottle60->amount;
  }
  c_.ui.f_UpdateCurrency();
}

void Tutorial_Manager::f_RunAreas(const TutorialStep& p_Step) {
  // The tab can be null, so it is tested before use.
  if (p_Step.hide_store && c_.ui.m_Tabs[kStoreTab]) c_.ui.m_Tabs[kStoreTab]->set_active(false);
  if (p_Step.planner_button && c_.ui.m_InterfaceRoot)
    if (engine::Widget* planner = c_.ui.m_InterfaceRoot->find("PlannerButton")) planner->set_active(true);
  if (p_Step.market_hand) {
    // The dialogue is stopped before the market's hand is announced.
    dialogue_->f_Stop();
    f_MarketPointer(*p_Step.market_hand);
  }
  if (p_Step.slot_farm) m_SlotFarm = *p_Step.slot_farm;
  // A step can only switch these two modes on; leaving them unset does not switch them off.
  if (p_Step.farm_mode) m_FarmTutorial = true;
  if (p_Step.breeding_mode) m_BreedingTutorial = true;
  if (p_Step.hand) f_OpenFingger(*p_Step.hand);
  if (p_Step.refresh_bottles) c_.ui.f_HideBtnEnergy();
  // Emitted after the slot and the modes are set, so listeners that read them see this step's
  // values.
  step_started.emit(p_Step);
}

// Only the flag changes here. The next f_Update hides the box and stops the dialogue, and
// f_Continue sets the flag again.
void Tutorial_Manager::f_Hold() { m_Tutorial = false; }

void Tutorial_Manager::f_UpdateChar(int p_Index) {
  // Stored before the widget test, so f_BuildBox can apply it later.
  m_IndexChar = p_Index;
  const auto& portraits = content_.m_Portraits;
  if (m_CharPP) m_CharPP->sprite = p_Index >= 0 && p_Index < static_cast<int>(portraits.size()) ? portraits[p_Index] : "";
  f_SpeakerName(p_Index);
}

void Tutorial_Manager::f_SpeakerName(int p_Index) {
  const auto& names = c_.player.m_NameNpc;
  // A negative number becomes a huge one in this cast, which is why p_Index >= 0 is tested before
  // k is used. A number outside the list gives a blank name.
  const auto k = static_cast<size_t>(p_Index);
  if (dialogue_->m_NameText)
    dialogue_->m_NameText->text =
        p_Index >= 0 && k < names.size() ? c_.engine.strings().get(Player_Data::kNpcNameTable, names[k]) : std::string();
}

// A run that goes on from a saved step shows the portrait and speaker the steps before it set.
void Tutorial_Manager::f_RestoreSpeaker() {
  // Walks back to the nearest step that sets a portrait or a speaker and stops there. Resuming at
  // 12, with neither set in 12 and 11 and portrait 2 in step 10, shows portrait 2 and its name.
  // Gaps in the numbering are passed over.
  for (int i = c_.game.m_IndexTutorial; i >= 0; --i) {
    const TutorialStep* s = content_.f_Step(i);
    if (!s || (!s->portrait && !s->speaker)) continue;
    if (s->portrait) f_UpdateChar(*s->portrait);
    if (s->speaker) f_SpeakerName(*s->speaker);
    return;
  }
}

// ------------------------------------------------------------------------------ hand-over

void Tutorial_Manager::f_ContinueTutorial(float p_Time) {
  // The pointer goes at once, while the dialogue returns only after p_Time. The step is saved only
  // when it was holding, since m_Tutorial is still true when no task has been handed over.
  m_IsPointer = false;
  // The task of the step is done: a later run goes on from this step.
  if (!m_Tutorial && f_TaskDone()) c_.saves.f_SaveTutorialStep();
  m_Routines.start(f_Continue(p_Time));
}

engine::Routine Tutorial_Manager::f_Continue(float p_Time) {
  co_await engine::wait(p_Time);
  // The tutorial can end during the wait; the box must then stay closed.
  if (!c_.player.m_FirstLogin) {
    m_Tutorial = false;
    co_return;
  }
  if (m_MapTutorial) m_MapTutorial->set_active(false);
  if (m_Local) m_Local->set_active(false);
  dialogue_->m_Typing = false;
  m_Tutorial = true;
  // A run that goes on from a step saved earlier has not started the dialogue yet.
  if (const Dialogue* d = trigger_->f_Find(kDialogue); d && dialogue_->m_Sentence.empty()) {
    // The lines are loaded directly here, while f_OpeningScene goes through f_DialogueTrigger. An
    // empty m_Sentence is the sign that no dialogue was loaded in this run.
    trigger_->m_DialogueActive = d;
    dialogue_->m_Sentence.assign(d->m_Sentence.begin(), d->m_Sentence.end());
    f_RestoreSpeaker();
  }
  dialogue_->f_DialogueStart();
}

// A step's task is done when its quest is finished, or, for the step that sends the player
// to sleep, once the energy is full again. An area that starts while a step holds goes on
// with it, but its task may still be ahead.
bool Tutorial_Manager::f_TaskDone() const {
  // A step without a quest has no task to finish, so it is never reported as done.
  const TutorialStep* step = content_.f_Step(c_.game.m_IndexTutorial);
  if (!step || !step->quest) return false;
  // The sleep step ignores its quest: with energy 40 of 100 it is not done, at 100 it is.
  if (step->tap_hint == "home") return c_.player.m_CurrEnergy >= c_.player.m_MaxEnergy;
  for (const c_Quest& q : c_.quests.m_Quest)
    if (q.m_Title == *step->quest) return !q.m_IsActive;
  // A quest missing from the list counts as not done.
  return false;
}

void Tutorial_Manager::f_HomeStarted() {
  // Three ways lead on from here: back to the saved area, into the opening scene, or straight on
  // with the dialogue.
  if (!c_.player.m_FirstLogin) return;
  // The first home start of the run is where the tutorial starts from its saved step.
  if (!m_Started) {
    // Stays set, so later visits home in the same run do not empty the energy again.
    m_Started = true;
    if (c_.game.m_IndexTutorial == kNoEnergyStartStep) c_.player.m_CurrEnergy = 0;
  }
  // A run that goes on from a saved step goes back to where that step's task was done.
  const int area = c_.saves.m_Values.m_TutorialArea.read();
  // Cleared as soon as it is read, so the player is sent there once and the next home start goes
  // on normally.
  c_.saves.m_Values.m_TutorialArea.write(0);
  // Home needs no move, the pier is left out, and the opening steps must play at home whatever
  // area was saved.
  if (area > 0 && area != static_cast<int>(e_Activities::Home) && area != static_cast<int>(e_Activities::Pier) &&
      c_.game.m_IndexTutorial > kOpeningLastStep) {
    c_.game.f_Load(std::string(activity_scene_name(static_cast<e_Activities>(area))), area);
    return;
  }
  // An opening step is not resumed halfway: the whole scene plays again.
  if (c_.game.m_IndexTutorial <= kOpeningLastStep) {
    m_Routines.start(f_OpeningScene());
    return;
  }
  f_ContinueTutorial(0.1f);
}

// The waits add up to 7.3 seconds (0.3 + 3 + 2 + 2) before the dialogue starts. The interface is
// hidden throughout, and f_HideUI1 is called after each change of m_IsHideUI. Stopping this
// routine early leaves the interface hidden, so whoever stops it must show it again, as f_Skip
// does.
engine::Routine Tutorial_Manager::f_OpeningScene() {
  Screen& ui = c_.ui;
  c_.game.m_IsHideUI = true;
  c_.game.f_HideUI1();
  ui.f_Fade("out");
  co_await engine::wait(0.3f);
  opening_moved.emit(kOpeningWalk);
  co_await engine::wait(3.0f);  // the player walks in, then stands
  ui.f_FadeTrigger("in");
  co_await engine::wait(2.0f);
  ui.f_FadeTrigger("out");
  opening_moved.emit(kOpeningDay);
  co_await engine::wait(2.0f);
  opening_moved.emit(kOpeningEnd);
  ui.f_HideFade();
  // Set before the trigger, because f_Update stops the dialogue on any frame where the flag is
  // false.
  m_Tutorial = true;
  trigger_->f_DialogueTrigger(kDialogue);
  c_.game.m_IsHideUI = false;
  c_.game.f_HideUI1();
}

// ------------------------------------------------------------------------------ pop-up and pointers

void Tutorial_Manager::f_PopUpTutorial(int p_Index, int p_Index2) {
  if (!m_Popup) return;
  m_Popup->set_active(true);
  // p_Index counts from 0 but p_Index2 from 1, so 0 means no tip. The pair (1, 3) shows "Page1"
  // with "Tip2", and (1, 0) shows "Page1" alone.
  for (size_t i = 0; i < m_PopupTutorial.size(); ++i) m_PopupTutorial[i]->set_active(static_cast<int>(i) == p_Index);
  for (size_t i = 0; i < m_Tutorial2.size(); ++i) m_Tutorial2[i]->set_active(static_cast<int>(i) == p_Index2 - 1);
}

void Tutorial_Manager::f_PopUpClose() {
  if (m_Popup) m_Popup->set_active(false);
  c_.engine.audio().play("click4");
  // With number 0 the pop-up is only information and closing it finishes no task.
  if (m_PopupIndex == 0) return;
  const int step = c_.game.m_IndexTutorial;
  // At these two steps closing the pop-up is itself what completes the upgrade goal, so the player
  // has seen the page before the tutorial goes on.
  if (step == 83) c_.quests.f_CheckQuestIsDone(e_Goaltype::uptool, 1, "", Quest_Manager::kPlannerList);
  if (step == 92) c_.quests.f_CheckQuestIsDone(e_Goaltype::uphome, 1, "", Quest_Manager::kPlannerList);
}

void Tutorial_Manager::f_UpgradeDone(int p_Page) {
  // Upgrades made outside the tutorial, or while no pop-up number is set, show no page and save
  // nothing here.
  if (!c_.player.m_FirstLogin || m_PopupIndex == 0) return;
  f_PopUpTutorial(p_Page, 0);
  // Paid with the Rupy the step granted: a later run must not ask for them again.
  c_.saves.f_SaveTutorialStep();
}

void Tutorial_Manager::f_OpenFingger(int p_Index) {
  // Opening a hand does not close the others; f_CloseFingger hides them all together.
  if (p_Index < 0 || p_Index >= static_cast<int>(m_Fingger.size())) return;
  m_Fingger[static_cast<size_t>(p_Index)]->set_active(true);
}

void Tutorial_Manager::f_CloseFingger() {
  for (auto* f : m_Fingger) f->set_active(false);
}

void Tutorial_Manager::f_MarketPointer(int p_Index) { market_pointer_shown.emit(p_Index); }

// Unlocks the buttons that f_UpdatePointer locks. It must run once m_FirstLogin is clear, or the
// next frame would lock them again.
void Tutorial_Manager::f_BtnNormal() {
  if (!c_.ui.m_Map) return;
  for (const auto& child : c_.ui.m_Map->children())
    if (auto* b = dynamic_cast<engine::Button*>(child.get())) b->usable = true;
  if (auto* map_button = c_.ui.m_InterfaceRoot ? c_.ui.m_InterfaceRoot->find_as<engine::Button>("MapButton") : nullptr)
    map_button->usable = true;
}

bool Tutorial_Manager::f_Running() const { return c_.player.m_FirstLogin; }

// Pointer index 2 gives kFirstPointerArea + 2, a number in e_Activities; -1 means nothing is
// pointed at.
int Tutorial_Manager::f_PointedArea() const { return m_IsPointer ? m_PointerIndex + kFirstPointerArea : -1; }

// ------------------------------------------------------------------------------ per frame

void Tutorial_Manager::f_Update(float p_Dt) {
  m_Clock += p_Dt;
  // During registration the box and the dialogue are left alone; only the clock runs.
  if (c_.game.m_GameActivity == e_Activities::Register) return;
  if (m_TutorialGameObject) m_TutorialGameObject->set_active(m_Tutorial);
  // Comes before the m_FirstLogin test, so the box and the dialogue are still shut down once the
  // tutorial is over.
  if (!m_Tutorial) dialogue_->f_Stop();
  if (!c_.player.m_FirstLogin) return;
  f_UpdatePointer();
  // Changes the number only; the step's effects wait for the next f_ChangeScene.
  if (m_DeveloperKeys && c_.engine.input().key_down("O")) c_.game.m_IndexTutorial = kDeveloperStep;
}

// While the pointer shows only the map button and the area it points at can be tapped;
// without it the map cannot be opened.
void Tutorial_Manager::f_UpdatePointer() {
  Screen& ui = c_.ui;
  auto* map_button = ui.m_InterfaceRoot ? ui.m_InterfaceRoot->find_as<engine::Button>("MapButton") : nullptr;
  if (!map_button || !ui.m_Map) return;
  map_button->usable = m_IsPointer;
  const std::string pointed(m_IsPointer ? activity_scene_name(static_cast<e_Activities>(f_PointedArea())) : "");
  // A pulse about once a second: sizes under 1 are held at 1, so the button rests and then swells.
  // At 0.2 s the formula gives 0.73 and the scale stays 1; at 0.5 s it gives about 1.3.
  const float s = std::fabs(std::sin(kPointerSpeed * m_Clock)) * kPointerScale;
  const engine::Vec2 scale = m_IsPointer && s >= 1 ? engine::Vec2{s, s} : engine::Vec2{1, 1};
  map_button->scale = scale;
  for (const auto& child : ui.m_Map->children()) {
    auto* b = dynamic_cast<engine::Button*>(child.get());
    // The map's close button is never locked here, so an open map can be left.
    if (!b || b->name() == "Close") continue;
    const bool pointed_here = b->name() == pointed;
    b->usable = pointed_here;
    b->scale = pointed_here ? scale : engine::Vec2{1, 1};
  }
}

// ------------------------------------------------------------------------------ end and skip

void Tutorial_Manager::f_End() {
  // m_FirstLogin is cleared before the planner, the save and the rewards, so code that reads it
  // there finds the tutorial over. The pickaxe goal is reported after f_ActivatePlanner because it
  // is meant for the planner's list.
  dialogue_->f_Stop();
  m_Tutorial = false;
  c_.player.m_FirstLogin = false;
  c_.quests.f_ActivatePlanner();
  c_.game.f_SaveDataLocal();
  c_.quests.f_MultyReward();
  c_.quests.f_CheckQuestIsDone(e_Goaltype::UpgradePickaxe, 1, "", Quest_Manager::kPlannerList);
  f_Finish();
}

// What the end and the skip share once the tutorial flag is clear.
void Tutorial_Manager::f_Finish() {
  c_.player.m_DoubleProgressPopUp = false;
  c_.api.f_PostTutorial();
  c_.ui.f_ShowSkipTutorial(false);
  // Relies on both callers having cleared m_FirstLogin.
  f_BtnNormal();
  f_CloseFingger();
  if (m_Local) m_Local->set_active(false);
  if (m_MapTutorial) m_MapTutorial->set_active(false);
  if (m_Mayor) m_Mayor->set_active(false);
  if (m_Guide) m_Guide->set_active(false);
  m_IsPointer = false;
  c_.quests.tutorial_quest_changed.emit(false, std::string{});
  // Listeners run when the pointers and figures are already gone, and before the save below, so
  // changes they make at once can be part of it.
  ended.emit();
  c_.saves.f_SaveAllSections();
}

void Tutorial_Manager::f_Skip() {
  c_.engine.audio().play("click4");
  // Stops a pending continue, the opening scene or the bottle wait, which could otherwise reopen
  // the dialogue or report a goal after the skip.
  m_Routines.stop_all();
  const int reached = c_.game.m_IndexTutorial;
  m_Tutorial = false;
  c_.player.m_FirstLogin = false;
  c_.quests.f_ActivatePlanner();
  c_.game.f_SaveDataLocal();
  c_.quests.f_MultyReward();
  // The opening scene may have been stopped while the interface was hidden, so it is shown again
  // here.
  c_.game.m_IsHideUI = false;
  c_.game.f_HideUI1();
  c_.player.m_IsBanner = false;
  if (m_Popup) m_Popup->set_active(false);
  if (c_.ui.m_Tabs[kStoreTab]) c_.ui.m_Tabs[kStoreTab]->set_active(false);
  c_.ui.f_Map(static_cast<int>(e_Activities::Home));
  // What the steps not played yet would have granted.
  Grants total;
  // Steps up to the current one have already given their rewards. Skipping at 40 grants 41 and
  // later; their energy, quests and pop-ups are not applied.
  for (const auto& [number, step] : content_.m_Steps)
    if (number > reached) f_Grant(step, total);
  // Unlike f_End, a skip reports this goal only when the player got past step 83; at 83 itself it
  // is not reported.
  if (reached > 83)
    c_.quests.f_CheckQuestIsDone(e_Goaltype::UpgradePickaxe, 1, "", Quest_Manager::kPlannerList);
  // Shows the sum for the skipped steps only, not what was earned earlier.
  c_.ui.f_ShowTutorialRewards(total.receh, total.rupy, total.ananas, total.bottles);
  f_Finish();
}

}  // namespace game
