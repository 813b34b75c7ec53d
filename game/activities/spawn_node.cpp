/*
 * Reads a node area's layout from JSON, builds its scene and runs the cycle of node, strikes and
 * next node for mining and carpentry. The constructor builds widgets and pools, registers the area
 * with its manager and connects f_Update last. The first update spawns a node at the anchor; later
 * ones come through OnNodeDestroyNodeCallBack and start at the spawner. Strikes go through f_Atc,
 * which spends a full charge as damage on the active node, while skill presses pass through the
 * skill manager and add the area's own effect.
 */
#include "game/activities/spawn_node.h"

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/media/skeleton.h"
#include "game/activities/activity_manager.h"
#include "game/activities/activity_session.h"
#include "game/activities/mining_manager.h"
#include "game/activities/skill_buttons.h"
#include "game/activities/skill_manager.h"
#include "game/core/game_manager.h"
#include "game/core/music_player.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/items/loot_table.h"

namespace game {

Spawn_Node* Spawn_Node::m_Instance = nullptr;

namespace {

using nlohmann::json;
using engine::ContentError;
constexpr const char* kFile = Node_Area_Definition::kFile;

engine::Vec2 vec(const json& j, const char* key, engine::Vec2 fallback) {
  // Only an absent key takes the fallback; a key that is present but is not a pair of numbers
  // throws, so a typing error in the layout does not pass as the default.
  if (!j.contains(key)) return fallback;
  const json& v = j.at(key);
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw ContentError(kFile, key, "must be [x, y]");
  return {engine::convert<float>(v[0], kFile, key, "x"), engine::convert<float>(v[1], kFile, key, "y")};
}

Node_Definition node_definition(const json& n, const std::string& area) {
  Node_Definition d;
  d.m_Tag = engine::require<std::string>(n, "tag", kFile, area);
  // The tag stands in for a missing name, and from here on it also marks this node in error
  // messages.
  d.m_NodeName = engine::optional_field<std::string>(n, "name", d.m_Tag, kFile, d.m_Tag);
  auto type = type_node_from_name(engine::require<std::string>(n, "type", kFile, d.m_Tag));
  if (!type || (*type != e_TypeNode::Mineral && *type != e_TypeNode::Logs))
    throw ContentError(kFile, d.m_Tag, "type must be Mineral or Logs");
  d.m_TypeNode = *type;
  d.m_MaxHP = engine::require<int>(n, "max_hp", kFile, d.m_Tag);
  d.m_Speed = engine::require<float>(n, "speed", kFile, d.m_Tag);
  d.m_Image = engine::optional_field<std::vector<std::string>>(n, "images", {}, kFile, d.m_Tag);
  // Although the images field is read as optional, a missing list comes back empty and fails here,
  // so the sprites are in fact required.
  if (d.m_Image.size() < 4) throw ContentError(kFile, d.m_Tag, "needs four sprites (damaged to intact)");
  d.m_PoolSize = engine::optional_field<int>(n, "pool_size", 1, kFile, d.m_Tag);
  if (d.m_MaxHP < 1 || d.m_Speed <= 0 || d.m_PoolSize < 1)
    throw ContentError(kFile, d.m_Tag, "hit points, speed and pool size must be positive");
  return d;
}

// The pooled copy of a node: the tap target with its sprite, hit reaction, figure and effect.
// Its label is the name a player reads, from the "Nodes" locale table by the node's tag.
std::shared_ptr<engine::Widget> node_template(const Node_Definition& d, const engine::Strings& strings) {
  auto b = std::make_shared<engine::Button>(d.m_Tag);
  b->tag = "node";
  strings.bind(b->add<engine::Text>("Label"), "Nodes", d.m_Tag);
  // The sprites run from damaged to intact, so the last one is the look of an unhurt node.
  b->add<engine::Image>("Sprite").sprite = d.m_Image.back();
  b->add<engine::Animator>("Anim");
  b->add<engine::Skeleton>("Bone");
  b->add<engine::Panel>("Vfx").set_active(false);
  return b;
}

}  // namespace

// Throws ContentError on a missing area or on values the scene cannot run with, so the constructor
// can rely on the list sizes checked here. Categories may be empty, since mining picks its nodes
// without them.
Node_Area_Definition Node_Area_Definition::load(const engine::Content& content, const std::string& area) {
  const json all = content.load(kFile);
  if (!all.contains(area)) throw ContentError(kFile, area, "area missing");
  const json& a = all.at(area);
  Node_Area_Definition d;
  for (const auto& n : engine::optional_list(a, "nodes", kFile, area)) d.nodes.push_back(node_definition(n, area));
  if (d.nodes.empty()) throw ContentError(kFile, area, "no nodes");
  for (const auto& c : engine::optional_list(a, "categories", kFile, area)) {
    c_TreeCategory cat;
    cat.m_Name = engine::require<std::string>(c, "name", kFile, area);
    cat.m_TreeName = engine::optional_field<std::vector<std::string>>(c, "trees", {}, kFile, cat.m_Name);
    cat.m_Weight = engine::require<float>(c, "weight", kFile, cat.m_Name);
    if (cat.m_TreeName.empty()) throw ContentError(kFile, cat.m_Name, "a tree category needs trees");
    d.categories.push_back(std::move(cat));
  }
  d.skins = engine::optional_field<std::vector<std::string>>(a, "skins", {}, kFile, area);
  if (d.skins.size() < 5) throw ContentError(kFile, area, "needs a player skin for tool levels 0 to 4");
  // The fallback is an empty list, not the defaults of the struct, so the area must name its
  // animations itself. Four are needed because f_Effect indexes slots 2 and 3 without a check.
  d.animations = engine::optional_field<std::vector<std::string>>(a, "animations", {}, kFile, area);
  if (d.animations.size() < 4) throw ContentError(kFile, area, "needs four animations");
  d.spawner = vec(a, "spawner", d.spawner);
  d.anchor = vec(a, "anchor", d.anchor);
  d.health_bar_offset = vec(a, "health_bar_offset", d.health_bar_offset);
  return d;
}

Spawn_Node::Spawn_Node(engine::Engine& engine, Collaborators with, e_Activities activity, Node_Area_Definition def,
                       engine::Widget& root)
    : m_Activities(activity), engine_(engine), with_(with), def_(std::move(def)), routines_(engine.loop()) {
  // These copies must be filled before f_PlayPlayer below, which picks the animation from
  // m_Animation and the skin from m_SkinName.
  m_Animation = def_.animations;
  m_SkinName = def_.skins;
  m_TreeCategory = def_.categories;
  f_Build(root);
  // Creation.
  with_.ui.f_HideLoadingScreen();
  m_Instance = this;
  with_.manager.m_Area = this;
  f_PlayPlayer(0, false, 1);
  // Activation.
  const char* music = mining() ? "Mining" : "Magic";
  with_.sound.f_PlayBGM(music);
  with_.ui.m_PreBGM = music;
  with_.session.f_InitTool(mining() ? 0 : 1);
  t_Sfx = mining() ? "sMin" : "sCar";
  // Start.
  f_ShowSkillButton();
  m_Intro = 0;
  // Running this list brings in the next node. By then m_Intro is no longer 0, so that node starts
  // at the spawner.
  OnNodeDestroyNodeCallBack.push_back([this] { SpawnNode(); });
  // The weights are pushed in the order of m_TreeCategory, because SpawnNode uses the drawn index
  // directly on that list.
  if (!mining())
    for (const auto& c : m_TreeCategory) m_Probabilty.push_back(c.m_Weight);
  if (with_.player.m_FirstLogin) with_.game.f_ContinueTutorialAfter(kTutorialContinue);
  // Connected last, so that no update can reach widgets, weights or callbacks that are not set up
  // yet.
  update_ = engine_.loop().on_update([this](float dt) { f_Update(dt); });
}

Spawn_Node::~Spawn_Node() {
  // A strike still playing when the player leaves has spent its energy: it lands first.
  if (!manager_gone_)
    for (auto& n : nodes_) n->f_LandStrike();
  // latest_ points into nodes_, so it is cleared before the nodes it could refer to are destroyed.
  latest_ = nullptr;
  nodes_.clear();
  // After f_ForgetManager the manager must not be touched. Otherwise it is detached only if it
  // still points here, so another area that has registered since keeps its place.
  if (!manager_gone_ && with_.manager.m_Area == this) with_.manager.m_Area = nullptr;
  if (m_Instance == this) m_Instance = nullptr;
}

void Spawn_Node::f_Build(engine::Widget& root) {
  m_Player = &root.add<engine::Skeleton>("Player");
  skill = &root.add<engine::Skeleton>("Skill");
  m_Spawner = &root.add<engine::Panel>("Spawner");
  m_Spawner->local_position = def_.spawner;
  m_Anchor = &root.add<engine::Panel>("Anchor");
  m_Anchor->tag = "anchor";
  m_Anchor->local_position = def_.anchor;
  engine::Widget& container = root.add<engine::Panel>("Nodes");
  m_VfxDamage = &root.add<engine::Image>("VfxDamage");
  m_VfxDamage->sprite = "Hit";
  m_VfxDamage->set_active(false);
  vfx_timer_ = std::make_unique<PoolTimer>(*m_VfxDamage, def_.vfx_seconds);
  auto& bar = root.add<engine::Slider>("HealthBar");
  bar.usable = false;
  bar.set_active(false);
  health_bar_ = std::make_unique<Health_Bar_Node>(bar, def_.health_bar_offset);
  m_AspdGameObject = &root.add<engine::Image>("Charge");
  m_Clik = &root.add<engine::Panel>("TapHint");
  m_Clik->set_active(false);

  // This local hides the skeleton member of the same name until the function ends; the members
  // below take over its pointers.
  SkillButtons skill = build_skill_buttons(
      engine_.strings(), root, with_.manager, [this](const std::string& id) { f_UseSkill(id); },
      [this] { f_BtnInfoTab(); });
  m_SkillDilay = skill.fill;
  m_TextCoolD = skill.cooldown;
  m_Btnsskill.push_back(skill.skill);
  m_Infotab = skill.info_tab;
  m_TextInfotab = skill.info_text;

  for (const Node_Definition& d : def_.nodes) {
    Pool pool;
    pool.m_Tag = d.m_Tag;
    pool.m_Size = d.m_PoolSize;
    pool.m_Template = node_template(d, engine_.strings());
    pool.m_Container = &container;
    // Pairs a pooled copy with the GameObject_Node that drives it. The cast relies on
    // node_template making an engine::Button, and d refers into def_.nodes, so that vector must
    // not be changed or moved while the pools live.
    pool.m_OnCreate = [this, &d](engine::Widget& copy) {
      nodes_.push_back(std::make_unique<GameObject_Node>(engine_, *this, static_cast<engine::Button&>(copy), d,
                                                         *health_bar_));
    };
    pool_.m_Pools.push_back(std::move(pool));
  }
  pool_.f_Start();
}

const std::string& Spawn_Node::skin() const {
  static const std::string none;
  const Player_Data& p = with_.player;
  const size_t tool = mining() ? 0 : 1;
  const int level = tool < p.m_LevelTool.size() ? p.m_LevelTool[tool] : 0;
  // A level beyond the list gets the last skin: with five skins, level 7 gives index 4, and level
  // -1 gives index 0.
  const size_t i = static_cast<size_t>(std::clamp(level, 0, static_cast<int>(m_SkinName.size()) - 1));
  return i < m_SkinName.size() ? m_SkinName[i] : none;
}

void Spawn_Node::f_PlayPlayer(int p_Animation, bool p_Loop, float p_TimeScale) {
  // A slot outside the animation list is ignored, and the player keeps its present animation.
  if (!m_Player || p_Animation < 0 || p_Animation >= static_cast<int>(m_Animation.size())) return;
  m_Player->set_skin(skin());
  m_Player->initialise();
  m_Player->time_scale = p_TimeScale;
  m_Player->set_animation(0, m_Animation[p_Animation], p_Loop);
}

void Spawn_Node::f_ShowStrikeVfx(engine::Vec2 p_Position) {
  set_world_position(*m_VfxDamage, p_Position);
  m_VfxDamage->set_active(true);
  vfx_timer_->f_Init();
}

void Spawn_Node::f_ShowSkillButton() {
  if (with_.manager.m_Mastery.m_Level > 0 && !m_Btnsskill.empty()) m_Btnsskill[0]->set_active(true);
}

GameObject_Node* Spawn_Node::current() const {
  // Pooled nodes stay in nodes_ while inactive, so the active flag tells which one is in play; if
  // several are active, the first created wins.
  for (const auto& n : nodes_)
    if (n->object().active()) return n.get();
  return nullptr;
}

void Spawn_Node::f_Atc() {
  m_Clik->set_active(false);  // the tutorial's tap hint goes at the first strike
  GameObject_Node* n = current();
  // The charge counts up to 1: at 0.9 a strike is ignored, at 1 it lands and the charge goes back
  // to 0.
  if (!n || n->m_Aspd < 1) return;
  n->f_Damage(n->m_Damage, true);
  n->m_Aspd = 0;
}

void Spawn_Node::f_UseSkill(const std::string& p_SkillID) {
  const Skill_Class* first = with_.manager.m_Mastery.first_skill();
  // The cooldown tested is that of the first skill, whatever id is passed; the skill button sends
  // that same skill's id.
  if (!first || first->m_CurrentCooldown > 0) return;
  with_.skills.f_UseSkill(p_SkillID);
  f_Effect();
  engine_.audio().play("click4");
}

void Spawn_Node::f_Effect() {
  if (!skill) return;
  // Slot 2 is the skill animation and slot 3 is handed over with it. The routine is started in the
  // area's own group, as it works on the area's skeleton.
  routines_.start(with_.session.f_VfxSkill(m_Animation[2], true, 1, *skill, "default", 1, m_Animation[3], t_Sfx));
}

void Spawn_Node::f_BtnInfoTab() {
  m_Infotab->set_active(!m_Infotab->active());
  with_.session.f_SkillInfo(mining() ? 0 : 1, *m_TextInfotab);
  engine_.audio().play("click4");
}

void Spawn_Node::SpawnNode() {
  const Activity_Manager& m = with_.manager;
  std::string tag;
  const int tool = mining() ? 0 : 1;
  const int first_tool = m.m_Tools.empty() ? 0 : m.m_Tools.front().m_Level;
  // The player's tool level is set again at each spawn, before the node is chosen, since
  // f_NodeLevel below reads from the same player data.
  with_.player.f_SetLevelToolPlayer(tool, first_tool, tool, m.m_Mastery.m_Level, false);
  if (!mining()) {
    if (m_TreeCategory.empty()) return;
    // Draws a category by weight first, then one of its trees by a plain random index. load() has
    // refused categories without trees, so names has at least one entry.
    int c = Formulas::Formula::f_FormulaDistributionGacha(engine_.random(), m_Probabilty);
    if (c < 0 || c >= static_cast<int>(m_TreeCategory.size())) return;
    const auto& names = m_TreeCategory[c].m_TreeName;
    tag = names[static_cast<size_t>(engine_.random().range(0, static_cast<int>(names.size())))];
  } else {
    // Level 2 gives the tag "Mineral2", which has to match a node tag in the area's file, because
    // the pools are keyed by those tags.
    tag = "Mineral" + std::to_string(Mining_Manager::f_NodeLevel(with_.player));
  }
  // The first node stands at the anchor at once. Later ones start at the spawner, which in the
  // default layout is at local x 8 while the anchor is at 0.
  const engine::Vec2 at = m_Intro == 0 ? anchor_position() : m_Spawner->world_position();
  engine::Widget* w = pool_.f_SpawnFromPool(tag, at);
  if (!w) return;
  // The pool hands back a bare widget, so its node is found by comparing addresses. Both latest_
  // and the static instance then refer to it.
  for (auto& n : nodes_)
    if (&n->object() == w) latest_ = GameObject_Node::m_Instance = n.get();
}

void Spawn_Node::f_Update(float dt) {
  if (!m_Btnsskill.empty()) {
    float left = with_.session.f_DelaySkill(*m_Btnsskill[0], *m_SkillDilay);
    m_TextCoolD->text = Activity_Session::cooldown_text(left);
  }
  // m_Intro changes after the call, because SpawnNode reads the 0 to place the first node at the
  // anchor.
  if (m_Intro == 0) {
    SpawnNode();
    m_Intro = 1;
  }
  // Inactive nodes get no time, so a pooled copy stands still until it is spawned again.
  for (auto& n : nodes_)
    if (n->object().active()) n->f_Update(dt);
  vfx_timer_->f_Update(dt);
}

}  // namespace game
