/*
 * Runs the fishing area: choosing a bait, casting, waiting for a bite, and landing or losing the
 * fish. The fish button drives it all through UI_Fishing::f_ButtonFish, which picks an action from
 * the state held in Fishing, while Fishing::f_Update advances the bite timer and ends an attempt
 * that is not landed in time. m_Fishing marks a running attempt and m_IdlePose tells whether the
 * player figure is back at rest; a new cast needs the first off and the second on. Timed poses,
 * notices and popups are routines in separate sets, so one can be restarted without stopping the
 * others.
 */
#include "game/activities/fishing.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/media/skeleton.h"
#include "game/activities/activity_manager.h"
#include "game/activities/activity_session.h"
#include "game/activities/buff_manager.h"
#include "game/activities/fishing_manager.h"
#include "game/activities/player_attribute.h"
#include "game/activities/skill_buttons.h"
#include "game/activities/skill_manager.h"
#include "game/core/game_manager.h"
#include "game/core/music_player.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/items/item_names.h"
#include "game/items/side_inventory.h"

namespace game {

Fishing* Fishing::m_Instance = nullptr;

namespace {

using nlohmann::json;
constexpr const char* kFile = Fishing_Definition::kFile;
constexpr int kCastCost = 3;  // m_ConsumeEnergy index of a cast

}  // namespace

// Checks list lengths here because the code below indexes these lists by rod level or by fixed
// animation numbers.
Fishing_Definition Fishing_Definition::load(const engine::Content& content) {
  const json j = content.load(kFile);
  if (!j.is_object()) throw engine::ContentError(kFile, "", "must be an object");
  Fishing_Definition d;
  // The position in the list is the rod level: f_Cast picks a random wait from the range of the
  // current rod.
  for (const auto& r : engine::optional_list(j, "bite_ranges", kFile, "")) {
    if (!r.is_array() || r.size() != 2 || !r[0].is_number() || !r[1].is_number()) throw engine::ContentError(kFile, "bite_ranges", "each range is [from, to]");
    d.m_Timer.push_back({engine::convert<float>(r[0], kFile, "bite_ranges", "from"),
                         engine::convert<float>(r[1], kFile, "bite_ranges", "to")});
  }
  if (d.m_Timer.size() < 5) throw engine::ContentError(kFile, "bite_ranges", "needs a range for rod levels 0 to 4");
  for (const auto& b : engine::optional_list(j, "baits", kFile, "")) {
    BaitButton_Definition bait;
    bait.m_Id = engine::require<int>(b, "id", kFile, "baits");
    bait.m_Level = engine::require<int>(b, "level", kFile, "bait " + std::to_string(bait.m_Id));
    bait.m_Buff = engine::require<std::string>(b, "buff", kFile, "bait " + std::to_string(bait.m_Id));
    bait.m_Name = engine::optional_field<std::string>(b, "name", "Bait " + std::to_string(bait.m_Id), kFile,
                                                   "bait " + std::to_string(bait.m_Id));
    // Levels count from 1 because f_AddBait passes m_Level - 1 as the buff's level, so level 1
    // becomes 0.
    if (bait.m_Level < 1) throw engine::ContentError(kFile, "bait " + std::to_string(bait.m_Id), "level starts at 1");
    d.baits.push_back(std::move(bait));
  }
  d.animations = engine::optional_field<std::vector<std::string>>(j, "animations", {}, kFile, "");
  // f_Effect reads entries 6 and 7 without a check of its own, hence the minimum of eight.
  if (d.animations.size() < 8) throw engine::ContentError(kFile, "animations", "needs eight animations");
  d.skins = engine::optional_field<std::vector<std::string>>(j, "skins", {}, kFile, "");
  if (d.skins.size() < 5) throw engine::ContentError(kFile, "skins", "needs a skin for rod levels 0 to 4");
  return d;
}

// ---- AddBait

AddBait::AddBait(Fishing& fishing, engine::Button& button, const BaitButton_Definition& def)
    : m_Id(def.m_Id), m_Buff(def.m_Buff), m_Level(def.m_Level), fishing_(fishing), button_(button) {
  // The "Amount" text must already be a child of the button, so f_Build adds it before creating
  // this object.
  m_TextAMount = button.find_as<engine::Text>("Amount");
  // The picture comes from the side item with the same id and the bait kind. The loop doesn't stop
  // at a match, so the last one counts.
  for (const auto& s : fishing.with().player.m_SideItem)
      if (s.m_ItemId == m_Id && s.m_Type == e_SideTypeItem::bait) m_Image = s.m_Image;
  button.on_click = [this] { f_AddBait(); };
}

// Selects this bait, unless an attempt is running, so the bait can't change between cast and
// catch. m_IndexBait is the id minus 1 and also indexes m_LootBait, which relies on baits being
// listed with ids 1, 2, 3 and so on.
void AddBait::f_AddBait() {
  if (fishing_.m_Fishing) return;
  fishing_.m_IndexBait = m_Id - 1;
  fishing_.m_Isbait = true;
  // f_BaitTab toggles the panel; as this button sits in it, the call closes it.
  fishing_.f_BaitTab();
  fishing_.m_AmountBait = m_Amount;
  const Fishing::Collaborators& with = fishing_.with();
  if (const BuffDebuff_Scriptable* b = with.skills.definitions().buff(m_Buff)) with.buffs.f_ApplyBuff(*b, m_Level - 1);
  if (fishing_.m_ImageBait) fishing_.m_ImageBait->sprite = m_Image;
}

// ---- UI_Fishing

UI_Fishing::UI_Fishing(engine::Engine& engine, Fishing& fishing)
    : engine_(engine), fishing_(fishing), routines_(engine.loop()), notice_routines_(engine.loop()) {}

// Shows the timer as a share of m_MaxTimer: 15 of 60 gives a fill of 0.25 and the text "(25/100)".
// A maximum of 0 shows as empty instead of dividing by zero.
void UI_Fishing::f_Update(float dt) {
  const float fill = fishing_.m_MaxTimer > 0 ? fishing_.m_TimerGetFish / fishing_.m_MaxTimer : 0;
  if (m_BarFish) m_BarFish->fill = fill;
  if (m_TextPrecent) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "(%.0f/100)", static_cast<double>(fill * 100));
    m_TextPrecent->text = buf;
  }
  const Fishing::Collaborators& with = fishing_.with();
  const Activity_Manager& fishing = with.manager;
  // Without any tools the rod counts as level 0. The level is handed to the player data on each
  // update.
  const int tool = fishing.m_Tools.empty() ? 0 : fishing.m_Tools.front().m_Level;
  with.player.f_SetLevelToolPlayer(2, tool, 2, fishing.m_Mastery.m_Level, false);
}

void UI_Fishing::f_ButtonFish() {
  // One button, tried in this order: land a bite, ask for a bait, give up a running attempt, or
  // cast. The order matters, as a bite also has m_Fishing set and would otherwise be given up.
  Fishing& f = fishing_;
  // A bite is landed with a bait (or the free catch of an instant catch); a bite with no
  // bait left asks for one instead of landing a fish for nothing.
  if (f.biting() && f.m_Fishing && (f.m_Isbait || IsNoBait)) {
    if (f.m_FishRush >= 1) f.f_Init();
    if (!IsNoBait) {
      // The button's own count is lowered along with the inventory. f_RefreshBaitButtons skips
      // baits that are no longer held, so for the last one only this line brings the count from 1
      // to 0, which f_CheckBait needs to clear the selection.
      if (f.m_IndexBait >= 0 && f.m_IndexBait < static_cast<int>(f.m_LootBait.size())) --f.m_LootBait[f.m_IndexBait]->m_Amount;
      f.with().side.f_SubtractInventory(1, f.m_IndexBait + 1, e_SideTypeItem::bait);
    }
    // The free catch is good for one landing only.
    IsNoBait = false;
    routines_.start(f_Landing());
    return;
  }
  if (!f.m_Isbait) {
    if (f.m_Bait) f.m_Bait->set_active(true);
    if (f.m_NotifBait) f.m_NotifBait->set_active(true);
    // Stops the previous countdown, so that repeated taps keep the notice up for a full second
    // after the last one.
    notice_routines_.stop_all();
    notice_routines_.start(f_MissingBait());
    return;
  }
  if (f.m_Fishing) {
    if (f.m_IdlePose) return;  // still casting
    // A tap before the bite ends the attempt. No bait is lost, since bait is spent only on
    // landing.
    f.f_Init();
    f.f_LostPose();
    return;
  }
  Player_Data& p = f.with().player;
  Game_Manager& g = f.with().game;
  // Energy is checked before the pose, so a player without enough gets the offer and the vibration
  // even while the figure is still moving.
  if (p.m_CurrEnergy < p.f_ConsumeEnergy(kCastCost)) {
    g.f_AdsEnergyRunsOut();
    engine_.device().vibrate();
    return;
  }
  // After a catch or a loss m_Fishing can already be off while the pose still plays. Casting waits
  // for the idle pose, and the energy is taken only after this test.
  if (!f.m_IdlePose) return;
  g.f_SubtructEnergy(kCastCost);
  const int r = engine_.random().range(0, 100);
  // The attribute works as a chance against the roll: 20 succeeds on a roll of 20 and fails on 21.
  // Without mastery the roll is ignored.
  if (f.mastery_level() > 0) f.m_IsIInstantCatch = f.whole(e_AttributeType::INSTANTCATCH) >= r ? 1 : 0;
  // The cast runs in the routine set of UI_Fishing, so the stop_all in f_LostRoutine, which acts
  // on the set of Fishing, doesn't reach it.
  f.t_UIFishing->routines_.start(f.f_Cast());
}

engine::Routine UI_Fishing::f_MissingBait() {
  co_await engine::wait(1.0f);
  if (fishing_.m_NotifBait) fishing_.m_NotifBait->set_active(false);
}

// Runs the manager's action first, then plays the catch. m_IdlePose is set at the very end, so the
// next cast is possible 2.5 seconds after landing.
engine::Routine UI_Fishing::f_Landing() {
  Fishing& f = fishing_;
  f.with().manager.f_Action("", e_DamageType::NONE);
  f.f_PlayPlayer(4, false, 2);
  if (f.m_Fish && f.m_Animation.size() > 5) {
    f.m_Fish->set_skin("Fish/" + f.m_NameFish);
    f.m_Fish->initialise();
    f.m_Fish->time_scale = 2;
    f.m_Fish->set_animation(0, f.m_Animation[5], false);
  }
  co_await engine::wait(1.5f);
  f.f_PlayPlayer(1, true, 1);
  co_await engine::wait(1.0f);
  if (f.m_Fish && f.m_Animation.size() > 5) {
    f.m_Fish->set_skin("default");
    f.m_Fish->initialise();
    f.m_Fish->set_animation(0, f.m_Animation[5], false);
  }
  f.m_IdlePose = true;
}

// ---- Fishing

Fishing::Fishing(engine::Engine& engine, Collaborators with, Fishing_Definition def, engine::Widget& root)
    : engine_(engine), with_(with), sound_(with.sound), routines_(engine.loop()), pose_routines_(engine.loop()), popup_routines_(engine.loop()) {
  // These lists and t_UIFishing must be set before f_Build, which stores widgets in t_UIFishing.
  // The update is subscribed last, when everything f_Update touches exists.
  m_Timer = def.m_Timer;
  m_Animation = def.animations;
  m_SkinName = def.skins;
  t_UIFishing = std::make_unique<UI_Fishing>(engine, *this);
  f_Build(root, def);
  // Activation.
  with_.session.f_InitTool(2);
  // Creation.
  m_Instance = this;
  with_.manager.m_Area = this;
  m_Isbait = false;
  m_IndexBait = 0;
  sound_.f_PlayBGM("Waters");
  with_.ui.f_HideLoadingScreen();
  with_.ui.m_PreBGM = "Waters";
  f_PlayPlayer(1, true, 1);
  m_IdlePose = true;
  // Start.
  m_MaxTimer = static_cast<float>(whole(e_AttributeType::TIMER));
  fish_shown_ = with_.game.fish_caught.connect([this](int weight, const std::string& name, const std::string& icon) {
    f_PopupFish(weight, name, icon);
  });
  if (with_.player.m_FirstLogin) with_.game.f_ContinueTutorialAfter(kTutorialContinue);
  update_ = engine_.loop().on_update([this](float dt) { f_Update(dt); });
}

// Leaves the manager alone if it went first, and clears the two pointers only if they still point
// here, so a newer area isn't unhooked.
Fishing::~Fishing() {
  if (!session_gone_ && with_.manager.m_Area == this) with_.manager.m_Area = nullptr;
  if (m_Instance == this) m_Instance = nullptr;
}

void Fishing::f_Build(engine::Widget& root, const Fishing_Definition& def) {
  m_Player = &root.add<engine::Skeleton>("Player");
  m_skill = &root.add<engine::Skeleton>("Skill");
  m_Fish = &root.add<engine::Skeleton>("Fish");
  m_FishButton = &root.add<engine::Button>("FishButton");
  engine_.strings().add_text(*m_FishButton, "Label", "Labels", "CastLine");
  m_FishButton->on_click = [this] { t_UIFishing->f_ButtonFish(); };
  auto& bait_tab = root.add<engine::Button>("BaitButton");
  engine_.strings().add_text(bait_tab, "Label", "Labels", "Bait");
  bait_tab.on_click = [this] { f_BaitTab(); };
  m_ImageBait = &root.add<engine::Image>("SelectedBait");
  // Hidden through its alpha, which f_CheckBait switches between 0 and 1 as a bait is chosen or
  // runs out.
  m_ImageBait->color.a = 0;
  m_AmountBaitText = &root.add<engine::Text>("SelectedBaitAmount");
  m_Bait = &root.add<engine::Panel>("BaitPanel");
  m_Bait->set_active(false);
  for (const auto& b : def.baits) {
    auto& button = m_Bait->add<engine::Button>("Bait" + std::to_string(b.m_Id));
    button.add<engine::Text>("Label").text = b.m_Name;
    button.add<engine::Text>("Amount");
    // Buttons start hidden; f_RefreshBaitButtons shows those whose bait the player holds.
    button.set_active(false);
    m_LootBait.push_back(std::make_unique<AddBait>(*this, button, b));
  }
  m_NotifBait = &root.add<engine::Panel>("NotifBait");
  engine_.strings().add_text(*m_NotifBait, "Text", "Labels", "ChooseBait");
  m_NotifBait->set_active(false);
  m_NoticeInfo = &root.add<engine::Panel>("BiteNotice");
  engine_.strings().add_text(*m_NoticeInfo, "Text", "Labels", "Bite");
  m_NoticeInfo->set_active(false);
  m_FishingBar = &root.add<engine::Panel>("FishingBar");
  t_UIFishing->m_BarFish = &m_FishingBar->add<engine::Image>("Fill");
  t_UIFishing->m_TextPrecent = &m_FishingBar->add<engine::Text>("Percent");
  m_FishingBar->set_active(false);
  m_Click = &root.add<engine::Panel>("TapHint");
  m_Click->set_active(false);
  m_PopUpFishing = &root.add<engine::Panel>("PopUpFishing");
  m_TextName = &m_PopUpFishing->add<engine::Text>("Name");
  m_TextKg = &m_PopUpFishing->add<engine::Text>("Kg");
  m_ImageFish = &m_PopUpFishing->add<engine::Image>("Picture");
  m_PopUpFishing->set_active(false);
  SkillButtons skill = build_skill_buttons(
      engine_.strings(), root, with_.manager, [this](const std::string& id) { f_UseSkill(id); },
      [this] { f_BtnInfoTab(); });
  m_SkillDilay = skill.fill;
  m_TextCoolD = skill.cooldown;
  m_Btnsskill.push_back(skill.skill);
  m_Infotab = skill.info_tab;
  m_TextInfotab = skill.info_text;
}

int Fishing::mastery_level() const { return with_.manager.m_Mastery.m_Level; }

int Fishing::whole(e_AttributeType p_Type) const { return with_.attributes.whole(p_Type); }

// Plays one of the figure's animations with the skin of the current rod. As used here, 1 is the
// idle loop, 2 the throw, 3 the waiting loop and 4 the pull at a catch or loss. An index out of
// range does nothing.
void Fishing::f_PlayPlayer(int p_Animation, bool p_Loop, float p_TimeScale) {
  if (!m_Player || p_Animation < 0 || p_Animation >= static_cast<int>(m_Animation.size())) return;
  const Player_Data& p = with_.player;
  const int rod = p.m_LevelTool.size() > 2 ? p.m_LevelTool[2] : 0;
  // Rod levels beyond the list use the last skin: level 7 with five skins gives index 4. The clamp
  // needs at least one skin, which load ensures.
  const size_t i = static_cast<size_t>(std::clamp(rod, 0, static_cast<int>(m_SkinName.size()) - 1));
  if (i < m_SkinName.size()) m_Player->set_skin(m_SkinName[i]);
  m_Player->initialise();
  m_Player->time_scale = p_TimeScale;
  m_Player->set_animation(0, m_Animation[p_Animation], p_Loop);
}

// Ends an attempt and clears its timers. f_Update calls it on every frame without an attempt, so
// it must stay harmless when repeated. It leaves m_IdlePose alone; the landing and lost routines
// set that once their pose is over.
void Fishing::f_Init() {
  m_TimerGetFish = 0;
  if (m_NoticeInfo) m_NoticeInfo->set_active(false);
  m_Fishing = false;
  engine_.audio().stop("Reel");
  t_Lose = false;
  // A negative value means that no bite window is running.
  lose_left_ = -1;
}

void Fishing::f_LostPose() {
  pose_routines_.stop_all();
  pose_routines_.start(f_LostRoutine());
}

// Runs in pose_routines_, so the stop_all at its end stops what is left in routines_, such as the
// skill effect, without stopping itself.
engine::Routine Fishing::f_LostRoutine() {
  f_PlayPlayer(4, false, 2);
  co_await engine::wait(1.5f);
  f_PlayPlayer(1, true, 1);
  m_IdlePose = true;
  routines_.stop_all();
}

// m_Fishing is set at once but m_IdlePose is cleared only after a second. While both are on,
// f_ButtonFish treats the throw as unfinished and ignores taps that would give up.
engine::Routine Fishing::f_Cast() {
  m_Fishing = true;
  // Limits the rod level to the ranges available, so a rod above the last entry uses the last
  // range.
  const size_t rod = [&] {
    const Player_Data& p = with_.player;
    const int r = p.m_LevelTool.size() > 2 ? p.m_LevelTool[2] : 0;
    return static_cast<size_t>(std::clamp(r, 0, static_cast<int>(m_Timer.size()) - 1));
  }();
  m_MaxTimer = engine_.random().range(m_Timer[rod].x, m_Timer[rod].y);
  f_PlayPlayer(2, false, 2);
  co_await engine::wait(1.0f);
  f_PlayPlayer(3, true, 1.5f);
  m_IdlePose = false;
  // Uses up the instant catch: the timer jumps to 100, and IsNoBait lets the next landing go
  // through without spending bait.
  if (m_IsIInstantCatch) {
    m_IsIInstantCatch = 0;
    m_TimerGetFish = 100;
    t_UIFishing->IsNoBait = true;
    with_.session.popup("FreshFish", 2.3f);
    f_Effect(0.5f);
  }
}

void Fishing::f_Effect(float p_Seconds) {
  if (!m_skill) return;
  routines_.start(with_.session.f_VfxSkill(m_Animation[6], true, 1, *m_skill, "default", p_Seconds, m_Animation[7], "sFis"));
}

// The bite logic runs only while fishing is the current activity, so elsewhere the timers stand
// still. Bait, attributes, cooldown and bar are refreshed in any case.
void Fishing::f_Update(float dt) {
  if (with_.game.m_GameActivity == e_Activities::Fishing) {
    if (m_Fishing) {
      m_FishingBar->set_active(true);
      // The timer grows by m_Reel per second until it reaches the TIMER attribute: with m_Reel at
      // 2, half a second adds 1. m_Reel itself is read from QUICKREEL further down, so this uses
      // the previous update's value.
      if (m_TimerGetFish < static_cast<float>(whole(e_AttributeType::TIMER))) m_TimerGetFish += dt * static_cast<float>(m_Reel);
    } else {
      f_Init();
      m_FishingBar->set_active(false);
    }
    if (m_Fishing && biting()) {
      m_NoticeInfo->set_active(true);
      // Opens the window once per bite. Without this test each frame would restart the countdown
      // and vibrate again.
      if (lose_left_ < 0) {
        lose_left_ = kBiteWindow;
        engine_.device().vibrate(50);
      }
    }
    if (lose_left_ >= 0) {
      lose_left_ -= dt;
      if (lose_left_ <= 0) t_Lose = true;
    }
    // The window ran out without a landing. f_Init also clears t_Lose and the countdown, so the
    // loss is handled once.
    if (t_Lose) {
      f_Init();
      f_LostPose();
    }
  }
  // Always.
  if (mastery_level() > 0 && !m_Btnsskill.empty()) m_Btnsskill[0]->set_active(true);
  f_CheckBait();
  f_RefreshBaitButtons();
  m_Reel = whole(e_AttributeType::QUICKREEL);
  m_AutoReel = whole(e_AttributeType::AUTOREEL);
  m_FishRush = whole(e_AttributeType::FISHRUSH);
  // With auto reel and a bait, the attempt is kept running without passing through f_Cast.
  // f_ButtonFish then takes its landing branch, as a bite, m_Fishing and m_Isbait all hold.
  if (mastery_level() > 0 && m_AutoReel == 1 && m_Isbait) {
    m_Fishing = true;
    if (biting()) t_UIFishing->f_ButtonFish();
  }
  if (!m_Btnsskill.empty()) {
    float left = with_.session.f_DelaySkill(*m_Btnsskill[0], *m_SkillDilay);
    m_TextCoolD->text = Activity_Session::cooldown_text(left);
  }
  t_UIFishing->f_Update(dt);
  if (engine_.input().key_down("F"))
    engine::log::info("BAITLEVEL " + std::to_string(whole(e_AttributeType::BAITLEVEL)));
}

// Drops the selection when its bait is used up or the index fits no button, and hides picture and
// amount. After that f_ButtonFish asks for a bait.
void Fishing::f_CheckBait() {
  if (!m_Isbait) return;
  AddBait* b = m_IndexBait >= 0 && m_IndexBait < static_cast<int>(m_LootBait.size()) ? m_LootBait[m_IndexBait].get() : nullptr;
  if (!b || b->m_Amount <= 0) {
    m_Isbait = false;
    m_AmountBaitText->text.clear();
    m_ImageBait->color = {1, 1, 1, 0};
    return;
  }
  m_AmountBaitText->text = std::to_string(b->m_Amount);
  m_ImageBait->color = {1, 1, 1, 1};
}

void Fishing::f_RefreshBaitButtons() {
  for (auto& b : m_LootBait) {
    b->button().set_active(false);
    const int held = with_.side.f_Amount(b->m_Id, e_SideTypeItem::bait);
    // A bait no longer held stays hidden and keeps its old m_Amount, so the count must already
    // have been lowered where the bait was spent.
    if (held <= 0) continue;
    b->button().set_active(true);
    b->m_Amount = held;
    if (b->m_TextAMount) b->m_TextAMount->text = std::to_string(held);
  }
}

void Fishing::f_BaitTab() {
  if (!m_Bait) return;
  m_Bait->set_active(!m_Bait->active());
  with_.game.f_ESC(m_Bait);
  if (m_Click) m_Click->set_active(false);
  engine_.audio().play("click4");
}

// Does nothing, without even a click sound, when the mastery has no skill or its first skill is
// still cooling down.
void Fishing::f_UseSkill(const std::string& p_SkillID) {
  const Skill_Class* first = with_.manager.m_Mastery.first_skill();
  if (!first || first->m_CurrentCooldown > 0) return;
  with_.skills.f_UseSkill(p_SkillID);
  f_Effect(1);
  engine_.audio().play("click4");
}

void Fishing::f_BtnInfoTab() {
  m_Infotab->set_active(!m_Infotab->active());
  with_.session.f_SkillInfo(3, *m_TextInfotab);
  engine_.audio().play("click4");
}

void Fishing::f_PopupFish(int p_Weight, const std::string& p_Name, const std::string& p_Sprite) {
  m_TextKg->text = std::to_string(p_Weight) + " KG";
  f_ShowItemName(engine_.strings(), *m_TextName, p_Name);
  m_ImageFish->sprite = p_Sprite;
  m_PopUpFishing->set_active(true);
  // A second fish within two seconds restarts the countdown; otherwise the first one's routine
  // would hide the new popup too early.
  popup_routines_.stop_all();
  popup_routines_.start(f_HidePopup());
}

engine::Routine Fishing::f_HidePopup() {
  co_await engine::wait(2.0f);
  m_PopUpFishing->set_active(false);
}

void Fishing::f_Dbug() {
  with_.manager.f_GainExperience(100);
  engine::log::info("Tambah xp + 100");
}

}  // namespace game
