// Console verbs and `state` fields of the gathering activities: each verb is the tap a
// player makes on the area's widget.
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/activities/activity_manager.h"
#include "game/activities/activity_session.h"
#include "game/activities/activity_systems.h"
#include "game/activities/fishing.h"
#include "game/activities/spawn_node.h"
#include "game/world.h"

namespace game {
namespace {

using Result = World::VerbResult;

// Taps a button as the console's `tap` does: visible and usable, then one frame.
Result tap(World& world, engine::Button* b, const std::string& what) {
  if (!b || !b->active_in_hierarchy()) return {false, what + " is not on screen"};
  if (!b->usable) return {false, what + " is not usable now"};
  b->click();
  world.engine().frame(1.0f / 60.0f);
  return {};
}

engine::Button* skill_button() {
  if (Spawn_Node* s = Spawn_Node::m_Instance; s && !s->m_Btnsskill.empty()) return s->m_Btnsskill[0];
  if (Fishing* f = Fishing::m_Instance; f && !f->m_Btnsskill.empty()) return f->m_Btnsskill[0];
  return nullptr;
}

nlohmann::ordered_json node_state(const GameObject_Node& n) {
  nlohmann::ordered_json j;
  j["m_NodeName"] = n.m_NodeName;
  j["t_Hp"] = n.t_Hp;
  j["m_MaxHP"] = n.m_MaxHP;
  j["walking"] = n.walking();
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
  j["bait"] = f.m_Isbait ? f.m_IndexBait + 1 : 0;
  j["m_AmountBait"] = f.m_Isbait && f.m_IndexBait < static_cast<int>(f.m_LootBait.size()) ? f.m_LootBait[f.m_IndexBait]->m_Amount : 0;
  j["m_NameFish"] = f.m_NameFish;
  return j;
}

}  // namespace

void Activity_Systems::register_console(World& world) {
  World* w = &world;
  world.add_verb("strike", {"strike", "strike the rock or tree (tap the node)", [w](const std::vector<std::string>&) -> Result {
                              Spawn_Node* s = Spawn_Node::m_Instance;
                              GameObject_Node* n = s ? s->current() : nullptr;
                              if (!n) return {false, "there is no node to strike here"};
                              return tap(*w, &n->object(), "the node");
                            }});
  world.add_verb("skill", {"skill", "use the activity's skill (tap the skill button)", [w](const std::vector<std::string>&) {
                             return tap(*w, skill_button(), "the skill button");
                           }});
  world.add_verb("bait", {"bait N", "choose bait N (tap its bait button)", [w](const std::vector<std::string>& args) -> Result {
                            Fishing* f = Fishing::m_Instance;
                            if (!f) return {false, "there is no bait to choose here"};
                            if (args.size() != 1) return {false, "usage: bait N"};
                            for (auto& b : f->m_LootBait) {
                              if (std::to_string(b->m_Id) != args[0]) continue;
                              // The bait buttons sit in the bait panel: open it first, as a player does.
                              if (!b->button().active_in_hierarchy())
                                if (auto* tab = w->engine().stage().find_as<engine::Button>("Fishing/BaitButton"))
                                  tap(*w, tab, "the bait button");
                              return tap(*w, &b->button(), "bait " + args[0]);
                            }
                            return {false, "no bait " + args[0]};
                          }});
  world.add_verb("fish", {"fish", "cast, reel in or catch (tap the fishing button)", [w](const std::vector<std::string>&) -> Result {
                            Fishing* f = Fishing::m_Instance;
                            if (!f) return {false, "there is no water to fish in here"};
                            return tap(*w, f->m_FishButton, "the fishing button");
                          }});
  world.add_state([this](nlohmann::ordered_json& s) {
    auto& list = m_Session->m_Activities();
    nlohmann::ordered_json cooldowns = nlohmann::ordered_json::array(), levels = nlohmann::ordered_json::array(),
                           exp = nlohmann::ordered_json::array();
    for (size_t i = 0; i < 4 && i < list.size(); ++i) {
      const Skill_Class* first = list[i]->m_Mastery.first_skill();
      cooldowns.push_back(first ? first->m_CurrentCooldown : 0.0f);
      levels.push_back(list[i]->m_Mastery.m_Level);
      exp.push_back(static_cast<int>(list[i]->m_Mastery.m_Experience));
    }
    s["m_SkillCooldown"] = cooldowns;
    s["mastery_level"] = levels;
    s["mastery_exp"] = exp;
    if (Spawn_Node* sn = Spawn_Node::m_Instance)
      if (GameObject_Node* n = sn->current()) s["node"] = node_state(*n);
    if (Fishing* f = Fishing::m_Instance) s["fishing"] = fishing_state(*f);
  });
}

}  // namespace game
