// Console verbs and `state` fields of the gathering activities: each verb is the tap a
// player makes on the area's widget.
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/activities/activity_manager.h"
#include "game/activities/activity_session.h"
#include "game/activities/activity_systems.h"
#include "game/activities/fishing.h"
#include "game/activities/fishing_manager.h"
#include "game/activities/spawn_node.h"
#include "game/verbs.h"
#include "game/world.h"

namespace game {
namespace {

using verbs::Result;
using verbs::fail;

// The node area goes first, and fishing is looked at only when that has no skill buttons. Null
// when neither offers one.
engine::Button* skill_button(Spawn_Node* s, Fishing* f) {
  if (s && !s->m_Btnsskill.empty()) return s->m_Btnsskill[0];
  if (f && !f->m_Btnsskill.empty()) return f->m_Btnsskill[0];
  return nullptr;
}

// The panel counts only when it and its parents are shown, since the widget can exist in the tree
// while hidden.
bool energy_ran_out(engine::Engine& e) {
  const engine::Widget* w = e.stage().find("UI/EnergyRunsOut");
  return w && w->active_in_hierarchy();
}

// Strikes the node as a player taps it; a tap the node ignores says why.
Result strike(engine::Engine& e, Spawn_Node* s) {
  GameObject_Node* n = s ? s->current() : nullptr;
  if (!n) return verbs::refuse(e, "NoNode");
  // Taken before the tap, because the tap may change these very fields and the refusals below must
  // explain the state it met.
  const bool mining = s->mining(), coming = n->walking(), striking = n->t_Rady, recovering = n->m_Aspd < 1;
  if (Result r = verbs::tap(e, &n->object(), "the node"); !r) return r;
  // A strike took effect when t_Rady went from false to true. If it was already true, the tap
  // cannot be credited with it, and the checks below find the reason.
  if (n->t_Rady && !striking) return {};
  // The order decides which reason is given when several hold: a node still walking in is reported
  // as coming even if m_Aspd is also below 1.
  if (coming) return verbs::refuse(e, mining ? "RockComing" : "TreeComing");
  if (striking) return verbs::refuse(e, "Striking");
  if (recovering) return verbs::refuse(e, mining ? "RockRecovering" : "TreeRecovering");
  if (energy_ran_out(e)) return verbs::refuse(e, "NoEnergy");
  return verbs::refuse(e, "Ignored");
}

// Casts, reels in or lands as a player taps the fishing button; an ignored tap says why.
Result fish(engine::Engine& e, Fishing* f) {
  if (!f) return verbs::refuse(e, "NoWater");
  // A bite with the line out makes this tap the landing, which is why it is kept out of casting
  // and later excused from needing bait.
  const bool landing = f->biting() && f->m_Fishing;
  // Two flags give the phase: both set means the cast is still under way, both clear means the
  // line is on its way back. With only m_Fishing set the line is out and the tap reels it in.
  const bool casting = f->m_Fishing && f->m_IdlePose && !landing, coming_in = !f->m_Fishing && !f->m_IdlePose;
  const bool bait = f->m_Isbait;
  if (Result r = verbs::tap(e, f->m_FishButton, "the fishing button"); !r) return r;
  // Uses the bait flag from before the tap, since the cast itself may alter it. The refusals come
  // after the tap, so the button has been pressed in each of these cases.
  if (!bait && !landing) return verbs::refuse(e, "NoBait");
  if (casting) return verbs::refuse(e, "StillCasting");
  if (coming_in) return verbs::refuse(e, "LineComingIn");
  if (energy_ran_out(e)) return verbs::refuse(e, "NoEnergy");
  return {};
}

nlohmann::ordered_json node_state(const GameObject_Node& n) {
  nlohmann::ordered_json j;
  j["m_NodeName"] = n.m_NodeName;
  j["t_Hp"] = n.t_Hp;
  j["m_MaxHP"] = n.m_MaxHP;
  j["walking"] = n.walking();
  // Capped at 1, the value at which strike() stops calling the node recovering: 0.4 shows as 0.4
  // and 1.7 as 1.
  j["m_Aspd"] = std::min(n.m_Aspd, 1.0f);
  j["t_Rady"] = n.t_Rady;
  return j;
}

nlohmann::ordered_json fishing_state(const Fishing& f) {
  nlohmann::ordered_json j;
  j["m_Fishing"] = f.m_Fishing;
  j["m_IdlePose"] = f.m_IdlePose;
  j["bite"] = f.m_Fishing && f.biting();
  j["m_TimerGetFish"] = f.m_TimerGetFish;
  j["m_MaxTimer"] = f.m_MaxTimer;
  j["m_Isbait"] = f.m_Isbait;
  // Counted from 1 so that 0 can mean no bait: index 0 shows as 1.
  j["bait"] = f.m_Isbait ? f.m_IndexBait + 1 : 0;
  // The index is checked against the list's size before use; with no bait chosen, or an index past
  // the end, the amount is 0.
  j["m_AmountBait"] = f.m_Isbait && f.m_IndexBait < static_cast<int>(f.m_LootBait.size()) ? f.m_LootBait[f.m_IndexBait]->m_Amount : 0;
  j["m_NameFish"] = f.m_NameFish;
  return j;
}

}  // namespace

// The verbs and the state callback keep this object and the engine by reference, so both must
// outlive their use by the world. Areas are looked up anew at each call, because the player may
// have moved between them.
void Activity_Systems::register_console(World& world) {
  engine::Engine& e = world.engine();
  world.add_verb({"strike", {}, "strike the rock or tree (tap the node)", [this, &e](const verbs::Args&) { return strike(e, node_area()); }});
  world.add_verb({"skill", {}, "use the activity's skill (tap the skill button)", [this, &e](const verbs::Args&) {
                    const Activity_Manager* m = m_Session->current();
                    const Skill_Class* first = m ? m->m_Mastery.first_skill() : nullptr;
                    // While it cools down the button is greyed out with the time left on it.
                    if (first && first->m_CurrentCooldown > 0) return verbs::refuse(e, "SkillCooling");
                    return verbs::tap(e, skill_button(node_area(), m_FishingManager->m_Area), "the skill button");
                  }});
  world.add_verb({"bait", {{"N", verbs::Type::Int}}, "choose bait N (tap its bait button)",
                  [this, &e](const verbs::Args& a) -> Result {
                    Fishing* f = m_FishingManager->m_Area;
                    if (!f) return verbs::refuse(e, "NoWater");
                    const std::string n = a.text(0);
                    for (auto& b : f->m_LootBait) {
                      // N is compared with the bait's own m_Id, not with its place in the list.
                      if (b->m_Id != a.integer(0)) continue;
                      // The bait buttons sit in the bait panel: open it first, as a player does.
                      if (!b->button().active_in_hierarchy())
                        verbs::tap(e, e.stage().find("Fishing/BaitButton"), "the bait button");
                      // Still hidden after the panel was opened, so the loop ends and the answer
                      // is the same NoSuchBait as for an unknown number.
                      if (!b->button().active_in_hierarchy()) break;  // none of it held
                      return verbs::tap(e, &b->button(), "bait " + n);
                    }
                    return verbs::refuse(e, "NoSuchBait", {{"p", n}});
                  }});
  world.add_verb({"fish", {}, "cast, reel in or catch (tap the fishing button)",
                  [this, &e](const verbs::Args&) { return fish(e, m_FishingManager->m_Area); }});
  world.add_state([this](nlohmann::ordered_json& s) {
    auto& list = m_Session->m_Activities();
    nlohmann::ordered_json cooldowns = nlohmann::ordered_json::array(), levels = nlohmann::ordered_json::array(),
                           exp = nlohmann::ordered_json::array();
    // At most four activities are reported, and the three arrays share their index: entry i of
    // each belongs to the same activity.
    for (size_t i = 0; i < 4 && i < list.size(); ++i) {
      const Skill_Class* first = list[i]->m_Mastery.first_skill();
      // An activity without a first skill still adds a 0, which keeps the arrays aligned.
      cooldowns.push_back(first ? first->m_CurrentCooldown : 0.0f);
      levels.push_back(list[i]->m_Mastery.m_Level);
      // The cast drops the fraction, so 57.9 shows as 57.
      exp.push_back(static_cast<int>(list[i]->m_Mastery.m_Experience));
    }
    s["m_SkillCooldown"] = cooldowns;
    s["mastery_level"] = levels;
    s["mastery_exp"] = exp;
    // "node" and "fishing" are left out altogether when there is no such area or no current node,
    // so a reader must test for the key.
    if (Spawn_Node* sn = node_area())
      if (GameObject_Node* n = sn->current()) s["node"] = node_state(*n);
    if (Fishing* f = m_FishingManager->m_Area) s["fishing"] = fishing_state(*f);
  });
}

}  // namespace game
