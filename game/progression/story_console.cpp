// The special event at the console: `next` taps the dialogue window on screen, `state`
// shows where the story stands, and with the developer keys `finish GROUP` sets up a story
// point (the planner's quests of a group at their last level, as the tracker's keys do).
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/items/enumerator.h"
#include "game/progression/quest_manager.h"
#include "game/progression/story_manager.h"
#include "game/verbs.h"
#include "game/world.h"

namespace game {

namespace {

verbs::Result finish_group(World& world, Quest_Manager& quests, const std::string& p_Group) {
  int finished = 0;
  for (c_Quest* q : quests.m_QuestActive) {
    if (!q->m_IsActive || quest_group_name(q->m_QuestGroup) != p_Group) continue;
    q->m_Goal.m_Level = q->m_Goal.m_MaxLevel;
    ++finished;
  }
  return verbs::said(world.engine(), "GroupFinished", {{"p", p_Group}, {"p1", std::to_string(finished)}});
}

void write_state(nlohmann::ordered_json& s, const SpecialEventManager& e) {
  s["special_event"] = {{"line", e.m_IndexDialogue},
                        {"started", e.m_IsUntoucable},
                        {"restaurant", e.m_IsUntoucableActive},
                        {"done", e.m_IsUntoucabDone},
                        {"window", e.f_WindowShown()},
                        {"typing", e.m_IsTyping},
                        {"newspaper", e.m_Newspaper && e.m_Newspaper->active_in_hierarchy()},
                        {"end_popup", e.m_EndPopup && e.m_EndPopup->active_in_hierarchy()}};
}

}  // namespace

void register_special_event_console(World& world, SpecialEventManager& events, Quest_Manager& quests) {
  // A dialogue of another part registered before this one keeps its own window.
  const verbs::Verb* earlier = world.verbs().find("next");
  std::function<verbs::Result(const verbs::Args&)> other = earlier ? earlier->run : nullptr;
  world.add_verb({"next", {}, "tap the dialogue window on screen (finishes the line, then goes on)",
                  [&world, &events, other](const verbs::Args& a) {
                    if (events.f_WindowShown()) return verbs::tap(world.engine(), events.m_Next, "the dialogue window");
                    if (other) return other(a);
                    return verbs::refuse(world.engine(), "NoDialogue");
                  }});
  world.add_state([&events](nlohmann::ordered_json& s) { write_state(s, events); });
  if (!world.settings().developer_keys) return;
  std::vector<std::string> groups;
  for (int g = 0; g <= static_cast<int>(e_QuestGroup::TheWorldRestaurant); ++g)
    groups.emplace_back(quest_group_name(static_cast<e_QuestGroup>(g)));
  world.add_verb({"finish",
                  {verbs::Param::choice("GROUP", groups)},
                  "developer: the planner's quests of a group go to their last level",
                  [&world, &quests](const verbs::Args& a) { return finish_group(world, quests, a.text(0)); }});
}

}  // namespace game
