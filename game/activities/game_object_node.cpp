/*
 * Runs one tree or mineral node: it slides to the spawner's anchor, takes strikes there and pays
 * out when its health is gone. f_Update moves it and drives the bars, while f_Damage checks and
 * charges a strike and starts f_Strike, which lands the damage after short waits. t_Rady marks a
 * strike in flight, and f_LandStrike can settle that one early. At zero health f_DestroyNode gives
 * the loot, resets and hides the object, then runs the spawner's callbacks.
 */
#include "game/activities/game_object_node.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/media/skeleton.h"
#include "game/activities/node_activity_manager.h"
#include "game/activities/buff_manager.h"
#include "game/activities/player_attribute.h"
#include "game/activities/spawn_node.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"

namespace game {

GameObject_Node* GameObject_Node::m_Instance = nullptr;

namespace {
constexpr int kStrikeCost = 1;  // m_ConsumeEnergy index of a node strike

float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

GameObject_Node::GameObject_Node(engine::Engine& engine, Spawn_Node& spawner, engine::Button& object,
                                 const Node_Definition& def, Health_Bar_Node& health_bar)
    : m_NodeName(def.m_NodeName),
      m_TypeNode(def.m_TypeNode),
      m_MaxHP(def.m_MaxHP),
      t_Hp(def.m_MaxHP),
      m_Speed(def.m_Speed),
      m_Image(def.m_Image),
      engine_(engine),
      spawner_(spawner),
      object_(object),
      sprite_(object.find_as<engine::Image>("Sprite")),
      anim_(object.find_as<engine::Animator>("Anim")),
      bone_(object.find_as<engine::Skeleton>("Bone")),
      vfx_(object.find("Vfx")),
      health_bar_(health_bar),
      routines_(engine.loop()) {
  // A click goes through the spawner rather than straight to f_Damage, and is ignored unless this
  // is the spawner's current node.
  object_.on_click = [this] {
    if (spawner_.current() == this) spawner_.f_Atc();
  };
  f_Reset();
}

// Clears the shared pointer only if it still names this node, so another node's entry survives.
GameObject_Node::~GameObject_Node() {
  if (m_Instance == this) m_Instance = nullptr;
}

// Uses the same 0.1 limit as f_Update. If the two differed, a node could be struck while f_Update
// still refills its health.
bool GameObject_Node::walking() const { return distance(object_.world_position(), spawner_.anchor_position()) >= 0.1f; }

void GameObject_Node::f_SetSprite(const std::string& s) {
  if (sprite_) sprite_->sprite = s;
}

// The thresholds are absolute health, not a share of m_MaxHP: 9 gives image 2, 7 gives image 1, 4
// gives image 0. A missing image yields an empty name. The empty string is static because a
// reference to it is returned.
const std::string& GameObject_Node::sprite_for(int hp) const {
  static const std::string none;
  auto at = [&](size_t i) -> const std::string& { return i < m_Image.size() ? m_Image[i] : none; };
  if (hp >= 8) return at(2);
  if (hp >= 6) return at(1);
  if (hp >= 3) return at(0);
  return sprite_ ? sprite_->sprite : none;  // below 3: unchanged
}

void GameObject_Node::f_Reset() {
  t_Hp = m_MaxHP;
  m_Aspd = 1;
  if (!m_Image.empty()) f_SetSprite(m_Image.back());
  if (bone_) {
    bone_->set_skin(spawner_.mining() ? "Mining Node" : "Tree Node");
    bone_->initialise();
    bone_->time_scale = 1;
    bone_->set_animation(0, m_Anime, false);
  }
  health_bar_.m_Slide.set_active(false);
  if (vfx_) vfx_->set_active(false);
}

void GameObject_Node::f_Update(float dt) {
  health_bar_.f_HealthBar(static_cast<float>(t_Hp), static_cast<float>(m_MaxHP));
  health_bar_.f_Follow(object_);
  const engine::Vec2 anchor = spawner_.anchor_position();
  const engine::Vec2 here = object_.world_position();
  const float d = distance(here, anchor);
  const PlayerAttribute& attrs = spawner_.with().attributes;
  if (d >= 0.1f) {
    // Health is refilled on each update until the node arrives, so it starts the fight at full.
    t_Hp = m_MaxHP;
    if (!m_Image.empty()) f_SetSprite(m_Image.back());
    const float step = m_Speed * dt;
    // Snaps to the anchor when the step would overshoot. Otherwise, with speed 2, dt 0.05 and d
    // 0.5, the step is 0.1 and covers a fifth of the way.
    const engine::Vec2 to = step >= d ? anchor
                                      : engine::Vec2{here.x + (anchor.x - here.x) / d * step,
                                                     here.y + (anchor.y - here.y) / d * step};
    set_world_position(object_, to);
  } else {
    health_bar_.m_Slide.set_active(true);
    if (vfx_ && spawner_.m_Intro == 3) vfx_->set_active(true);
    // Only the displayed fill is capped at 1, not m_Aspd itself. From 0.4 with an ASPD of 2, the
    // bar is full after 0.3 seconds.
    m_Aspd += dt * static_cast<float>(attrs.whole(e_AttributeType::ASPD));
    if (spawner_.m_AspdGameObject) spawner_.m_AspdGameObject->fill = std::min(m_Aspd, 1.0f);
    if (engine_.input().key_down("X")) f_Damage(10, true);  // developer shortcut
  }
  m_Damage = attrs.whole(spawner_.mining() ? e_AttributeType::DAMAGE : e_AttributeType::DAMAGECARPENTRY);
}

void GameObject_Node::f_Damage(int p_Damage, bool p_Consum) {
  if (walking() || t_Hp <= 0 || t_Rady) return;
  Player_Data& p = spawner_.with().player;
  Game_Manager& g = spawner_.with().game;
  // Energy is required even when p_Consum is false; that flag only decides whether it is spent.
  if (p.m_CurrEnergy < p.f_ConsumeEnergy(kStrikeCost)) {
    engine_.device().vibrate();
    g.f_AdsEnergyRunsOut();
    return;
  }
  routines_.stop_all();
  // Kept so that f_LandStrike can apply the same damage after stopping the routine.
  striking_ = p_Damage;
  routines_.start(f_Strike(p_Damage));
  if (p_Consum) g.f_SubtructEnergy(kStrikeCost);
}

// Settles a strike in flight at once. The routine is stopped first, or it would subtract the
// damage again. Unlike f_DestroyNode, this gives the loot without resetting the node or running
// callbacks, so health stays at or below zero and f_Damage refuses further strikes.
void GameObject_Node::f_LandStrike() {
  if (!t_Rady) return;
  routines_.stop_all();
  t_Rady = false;
  t_Hp -= striking_;
  if (t_Hp <= 0) f_GiveLoot();
}

engine::Routine GameObject_Node::f_Strike(int p_Damage) {
  t_Rady = true;
  spawner_.f_PlayPlayer(1, false, 3);
  const std::string sound = spawner_.mining() ? "Miningsfx" : "Wood2";
  engine_.audio().stop(sound);
  engine_.audio().play(sound);
  co_await engine::wait(0.2f);
  const engine::Vec2 at = object_.world_position();
  auto& rnd = engine_.random();
  const float dx = rnd.range(-0.3f, 0.3f), dy = rnd.range(-0.3f, 0.3f);
  (void)rnd.range(1, 360);  // the effect's rotation in whole degrees; the stage draws no rotation
  spawner_.f_ShowStrikeVfx({at.x + dx, at.y + dy});
  co_await engine::wait(0.1f);
  if (anim_) anim_->set_trigger("geter");
  if (spawner_.m_Clik) spawner_.m_Clik->set_active(false);
  t_Hp -= p_Damage;
  f_SetSprite(sprite_for(t_Hp));
  // Cleared before f_DestroyNode, so a callback that reaches f_LandStrike finds nothing pending
  // and cannot apply the damage twice.
  t_Rady = false;
  f_DestroyNode();
}

// Node types other than Logs and Mineral give nothing. The buff is removed last, so it is still in
// place while f_Action runs.
void GameObject_Node::f_GiveLoot() {
  const Spawn_Node::Collaborators& with = spawner_.with();
  Activity_Manager& m = with.manager;
  if (m_TypeNode == e_TypeNode::Logs) {
    m.f_Action(m_NodeName, e_DamageType::NONE);
    with.game.f_CheckQuest(e_Goaltype::Tree, "", 1);
    with.buffs.f_RemoveBuff("C2");
  } else if (m_TypeNode == e_TypeNode::Mineral) {
    m.f_Action("", e_DamageType::NONE);
    with.game.f_CheckQuest(e_Goaltype::Stone, "", 1);
    with.buffs.f_RemoveBuff("M1");
  }
}

void GameObject_Node::f_DestroyNode() {
  if (t_Hp > 0) return;
  // At this value f_Update shows the Vfx child once a node has arrived.
  spawner_.m_Intro = 3;
  f_GiveLoot();
  Activity_Manager& m = spawner_.with().manager;
  // Restores full health, so another call returns at the top instead of paying twice, and the
  // hidden object is ready for reuse.
  f_Reset();
  object_.set_active(false);
  if (!spawner_.m_Btnsskill.empty() && spawner_.m_Btnsskill[0] && m.m_Mastery.m_Level > 0)
    spawner_.m_Btnsskill[0]->set_active(true);
  // The callbacks spawn the next node: copy them, a callback may change the list.
  auto callbacks = spawner_.OnNodeDestroyNodeCallBack;
  for (auto& cb : callbacks)
    if (cb) cb();
}

}  // namespace game
