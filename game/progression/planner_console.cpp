/*
 * Lets the console drive the planner and read its quests. The verbs find the widget a player would
 * press and hand it to verbs::tap, so the planner's own button handlers do the work; claim first
 * checks the screen, the row and the reward to give a precise refusal. The state callback writes
 * the planner's figures and every active quest, whichever group is open. World keeps callbacks
 * that refer to the objects passed in, so these must outlive their use.
 */
#include "game/progression/planner_console.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/core/player_data.h"
#include "game/progression/planner_manager.h"
#include "game/progression/quest_catalogue.h"
#include "game/progression/quest_manager.h"
#include "game/progression/quest_tracker.h"
#include "game/verbs.h"
#include "game/world.h"

namespace game {

namespace {

// A group by its enumeration name in any letter case, or by its number 0 .. 7.
std::optional<e_QuestGroup> group_named(const std::string& p_Name) {
  // A number outside the range is not refused here but goes on to the name search. Both this test
  // and the loops take TheWorldRestaurant as the last group, so a group added after it would be
  // left out.
  if (auto n = verbs::number(p_Name); n && *n >= 0 && *n <= static_cast<int>(e_QuestGroup::TheWorldRestaurant))
    return static_cast<e_QuestGroup>(*n);
  for (int g = 0; g <= static_cast<int>(e_QuestGroup::TheWorldRestaurant); ++g)
    if (verbs::same_word(quest_group_name(static_cast<e_QuestGroup>(g)), p_Name)) return static_cast<e_QuestGroup>(g);
  return std::nullopt;
}

// The refusal carries the names from the same range that group_named searches, so a user sees what
// would have been accepted.
verbs::Result unknown_group(engine::Engine& e, const std::string& p_Name) {
  std::string names;
  for (int g = 0; g <= static_cast<int>(e_QuestGroup::TheWorldRestaurant); ++g)
    names += std::string(quest_group_name(static_cast<e_QuestGroup>(g))) + ", ";
  return verbs::refuse(e, "NoQuestGroup", {{"p", p_Name}, {"p1", names}});
}

// Row numbers refer to the group now open, counted from 1. The checks run from the screen inward,
// so the first obstacle decides the message: planner closed, no such row, no reward, claim still
// waiting.
verbs::Result claim(engine::Engine& e, PlannerManager& planner, Quest_Manager& quests, int p_Row) {
  if (!planner.m_PlannerScreen || !planner.m_PlannerScreen->active_in_hierarchy())
    return verbs::refuse(e, "PlannerClosed");
  NewPlanner* panel = planner.f_Panel(planner.m_OpenGroup);
  const std::string group(quest_group_name(planner.m_OpenGroup));
  const std::map<std::string, std::string> args = {{"p", std::to_string(p_Row)}, {"p1", group}};
  // The order matters: the panel is tested before its rows are read, and the range before the
  // index. Rows are kept when hidden, so the size alone is not enough: with five rows made and two
  // shown, row 3 is refused.
  if (!panel || p_Row < 1 || static_cast<size_t>(p_Row) > panel->m_PlannerGameobject.size() ||
      !panel->m_PlannerGameobject[p_Row - 1]->f_Shown())
    return verbs::refuse(e, "NoPlannerRow", args);
  PlannerGameObject& row = *panel->m_PlannerGameobject[p_Row - 1];
  // PlannerGameObject::f_Show activates this button only for a reward above zero, so its state
  // tells whether there is anything to claim.
  if (!row.m_GetReward->active()) return verbs::refuse(e, "NoRewardWaiting", args);
  // The server has yet to answer an earlier claim; the button is then shown but not usable, which
  // deserves its own message.
  if (quests.f_ClaimPending(row.m_Quest)) return verbs::refuse(e, "StillWaiting");
  return verbs::tap(e, row.m_GetReward, "the claim button");
}

// The keys repeat the member names. m_CurrentAmount is called, not read, so the amount is worked
// out at the moment the state is asked for.
nlohmann::ordered_json quest_state(const c_Quest& q) {
  const c_QuestGoal& g = q.m_Goal;
  return {{"m_IdLocal", q.m_IdLocal},
          {"m_QuestGroup", std::string(quest_group_name(q.m_QuestGroup))},
          {"m_GoalType", std::string(goal_type_name(g.m_GoalType))},
          {"m_Level", g.m_Level},
          {"m_MaxLevel", g.m_MaxLevel},
          {"m_CurrentAmount", g.m_CurrentAmount()},
          {"m_RequiredAmount", g.m_RequiredAmount},
          {"m_IsActive", q.m_IsActive},
          {"m_Reward", q.m_Reward},
          {"m_IsClaim", q.m_IsClaim}};
}

}  // namespace

void register_planner_console(World& world, PlannerManager& planner, QuestTracker& tracker, Quest_Manager& quests,
                              Player_Data& player) {
  engine::Engine& e = world.engine();
  world.add_verb({"planner", {}, "open or close the planner (tap the planner button)",
                  [&e, &planner](const verbs::Args&) { return verbs::tap(e, planner.m_BtnPlanner, "the planner button"); }});
  world.add_verb({"claim", {{"N", verbs::Type::Int}}, "claim the rewards of row N of the planner's open group",
                  [&e, &planner, &quests](const verbs::Args& a) { return claim(e, planner, quests, a.integer(0)); }});
  world.add_verb({"group", {{"NAME", verbs::Type::Word}}, "open a quest group of the planner (tap its tab)",
                  [&e, &planner](const verbs::Args& a) {
                    auto g = group_named(a.text(0));
                    if (!g) return unknown_group(e, a.text(0));
                    // The tab is looked up by the group's enumeration name, so the widgets under
                    // Groups must carry exactly those names. Without a screen the tab is null, the
                    // same as for a tab not found.
                    auto* tab = planner.m_PlannerScreen ? planner.m_PlannerScreen->find("Groups/" + std::string(quest_group_name(*g))) : nullptr;
                    return verbs::tap(e, tab, "the group tab");
                  }});
  world.add_verb({"track", {{"NAME", verbs::Type::Word}}, "follow a quest group in the tracker (tap its tracker button)",
                  [&e, &planner](const verbs::Args& a) {
                    auto g = group_named(a.text(0));
                    if (!g) return unknown_group(e, a.text(0));
                    NewPlanner* panel = planner.f_Panel(*g);
                    // The planner may have no panel for a valid group; the null then goes to
                    // verbs::tap in place of a button.
                    return verbs::tap(e, panel ? panel->m_BtnTracker : nullptr, "the tracker button of that group");
                  }});
  world.add_state([&planner, &tracker, &quests, &player](nlohmann::ordered_json& s) {
    auto list = nlohmann::ordered_json::array();
    // The list is built on every call from the current quests, so no quest pointer is kept between
    // calls.
    for (const c_Quest* q : quests.m_QuestActive) list.push_back(quest_state(*q));
    // The screen pointer is tested first, since the state can be asked for before the planner has
    // one.
    s["planner"] = {{"open", planner.m_PlannerScreen && planner.m_PlannerScreen->active_in_hierarchy()},
                    {"group", std::string(quest_group_name(planner.m_OpenGroup))},
                    {"m_RewardPlannerCount", player.m_RewardPlannerCount},
                    {"m_RewardMultiRewardCount", player.m_RewardMultiRewardCount},
                    {"m_IndexOfferWallMultiReward", player.m_IndexOfferWallMultiReward},
                    {"m_IdTracker", tracker.m_IdTracker},
                    {"m_IsPostClaimVilla", quests.m_IsPostClaimVilla},
                    {"quests", std::move(list)}};
  }, {"planner"});
}

}  // namespace game
