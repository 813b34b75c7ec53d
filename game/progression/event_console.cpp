/*
 * Adds console commands that work the event window, its leaderboard and the campaign screen
 * through the same widgets and methods the player uses. A command opens its panel, runs frames
 * until the server's answers are in or the wait is over, and then builds its reply from the
 * widgets and the stored server data. The two register functions connect these commands to the
 * world, and the event one also adds the event's figures to the state output.
 */
#include "game/progression/event_console.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/text/strings.h"
#include "engine/ui/widget.h"
#include "game/progression/campaign_ui_manager.h"
#include "game/progression/global_event_ui.h"
#include "game/progression/global_events_manager.h"
#include "game/progression/server_progress.h"
#include "game/verbs.h"
#include "game/world.h"

namespace game {

namespace {

using VerbResult = World::VerbResult;
// Counted in frame time, not by a clock: each frame run by the wait loops adds verbs::kFrame.
constexpr double kServerWait = 5.0;

// Running frames here is what lets the game go on while the command waits. The last frame runs
// even when nothing was pending. Reaching the limit is not reported, so a caller that needs to
// know must check the flags again.
void await(engine::Engine& e, const GlobalEventsManager& events, Server_Progress& api) {
  for (double t = 0; (events.m_Reading || api.f_RequestsInFlight() > 0) && t < kServerWait; t += verbs::kFrame)
    e.frame(verbs::kFrame);
  e.frame(verbs::kFrame);
}

// Opens the window (the event) and, for the board, its leaderboard panel; waits for the reads.
bool open_window(World& w, GlobalEventsManager& events, Server_Progress& api, bool board) {
  if (!events.m_Window) return false;
  if (!events.m_Window->active()) events.f_GlobalEvent();
  // Opening can be turned down, so the window is checked again; the callers answer false with
  // "EventClosed".
  if (!events.m_Window->active()) return false;
  // The leaderboard call is made only when the panel's state differs from the wanted one, so
  // repeating a command does not flip the panel back.
  if (board != events.m_Leaderboard->active()) events.f_LeaderBoardOpen();
  else events.f_Reload();  // an open window shows the figures of now
  await(w.engine(), events, api);
  return true;
}

VerbResult verb_event(World& w, GlobalEventsManager& events, GlobalEventUI_Manager& texts, Server_Progress& api) {
  engine::Engine& e = w.engine();
  if (!open_window(w, events, api, false)) return verbs::refuse(e, "EventClosed");
  // Refreshed after the wait, so that the time left is worked out with the data just read.
  texts.f_Refresh();
  const auto& ev = api.m_EventDatas.data;
  const auto& own = api.m_UserLeaderboardData;
  return verbs::said(e, "EventShown", {{"p", ev.name}, {"p1", std::to_string(ev.counter)}, {"p2", std::to_string(ev.goal)},
                                        {"p3", std::to_string(own.score)}, {"p4", std::to_string(own.rank)},
                                        {"p5", texts.f_TimeLeft()}});
}

VerbResult verb_board(World& w, GlobalEventsManager& events, Server_Progress& api) {
  engine::Engine& e = w.engine();
  if (!open_window(w, events, api, true)) return verbs::refuse(e, "EventClosed");
  std::string rows;
  for (const auto& row : events.m_Pool.f_Pool()) {
    // Pooled rows that are not in use stay in the list but are inactive, and their texts must not
    // be printed.
    if (!row->m_Root.active()) continue;
    rows += "\n" + row->m_Pos->text + "  " + row->m_Name->text + "  " + row->m_Score->text + (row->m_Own ? "  *" : "");
  }
  if (rows.empty()) return verbs::said(e, "BoardEmpty");
  return verbs::said(e, "BoardShown", {{"p", rows}});
}

void await_campaigns(engine::Engine& e, const CampaignUI_Manager& c, Server_Progress& api) {
  for (double t = 0; (c.m_Reading || api.f_RequestsInFlight() > 0) && t < kServerWait; t += verbs::kFrame)
    e.frame(verbs::kFrame);
  e.frame(verbs::kFrame);
}

// Reads the widgets, not the server data, so the reply matches the screen. A campaign with a
// counter of 5000 on a scale of 20000 starts as "1", its name and "5000 (25%):", followed by its
// numbered milestones.
std::string campaign_lines(engine::Engine& e, const CampaignUI_Manager& c) {
  std::string out;
  for (size_t i = 0; i < c.m_Campaigns.size(); ++i) {
    const CampaignEvent_Base& p = *c.m_Campaigns[i];
    out += "\n" + std::to_string(i + 1) + " " + e.strings().get("Campaign", p.m_CampaignName) + " " +
           (p.m_CurrentCounter ? p.m_CurrentCounter->text : "") + " (" + (p.m_Bar ? p.m_Bar->text : "") + "):";
    for (size_t m = 0; m < p.m_Milestone.m_ClaimBtn.size(); ++m) {
      const auto* b = static_cast<const engine::Button*>(p.m_Milestone.m_ClaimBtn[m]);
      // The claimed label is tested first; a button that is not usable means "not reached" only
      // when that label is hidden.
      const char* state = p.m_Milestone.m_Claimed[m]->active() ? "MilestoneDone"
                          : b->usable                             ? "MilestoneClaimable"
                                                                  : "MilestoneNotReached";
      out += " " + std::to_string(m + 1) + " " + e.strings().get("Console", state) + ";";
    }
  }
  return out;
}

VerbResult verb_campaign(World& w, CampaignUI_Manager& c, Server_Progress& api, const verbs::Args& a) {
  engine::Engine& e = w.engine();
  if (!c.m_Panel) return verbs::refuse(e, "EventClosed");
  // Set directly, because f_Toggle would close a panel that is already open. The read that
  // f_Toggle would have started is asked for on the next line.
  c.m_Panel->set_active(true);
  c.f_CallApi();
  await_campaigns(e, c, api);
  if (!a.has(0)) return verbs::said(e, "CampaignShown", {{"p", campaign_lines(e, c)}});
  // A missing milestone number becomes 0 and fails the range check below. Numbers start at 1 for
  // the player: "2 3" means m_Campaigns[1] and its m_ClaimBtn[2].
  const int ci = a.integer(0), mi = a.has(1) ? a.integer(1) : 0;
  if (ci < 1 || ci > static_cast<int>(c.m_Campaigns.size()) || mi < 1 ||
      mi > static_cast<int>(c.m_Campaigns[ci - 1]->m_Milestone.m_ClaimBtn.size()))
    return verbs::refuse(e, "NoMilestone", {{"p", std::to_string(ci)}, {"p1", std::to_string(mi)}});
  auto& panel = *c.m_Campaigns[ci - 1];
  // Goes through the button, so the claim follows the same path as a player's tap, f_Claim
  // included.
  if (auto r = verbs::tap(e, panel.m_Milestone.m_ClaimBtn[mi - 1], "Claim"); !r)
    return verbs::refuse(e, "MilestoneNotClaimable");
  await_campaigns(e, c, api);
  // Both outcomes of a claim start a new read, so this wait covers the claim and the read after
  // it. If something is still pending, the labels may be out of date and say nothing about the
  // claim yet.
  if (c.m_Reading || api.f_RequestsInFlight() > 0) return verbs::refuse(e, "NoAnswerYet");
  // The label appears only when the new read shows the milestone reached and no longer claimable.
  // After a failed claim the flag is still 1, so the label stays hidden.
  if (!panel.m_Milestone.m_Claimed[mi - 1]->active()) return verbs::refuse(e, "MilestoneRefused");
  return verbs::said(e, "MilestoneClaimed", {{"p", std::to_string(ci) + "." + std::to_string(mi)}, {"q", campaign_lines(e, c)}});
}

}  // namespace

// The command keeps references to its arguments, so they must live as long as the world can run
// it. Both numbers are optional; without them the campaigns are only listed.
void register_campaign_console(World& world, CampaignUI_Manager& campaigns, Server_Progress& api) {
  world.add_verb({"campaign", {{"C", verbs::Type::Int, true}, {"M", verbs::Type::Int, true}},
                  "open the campaigns (with C M: claim milestone M of campaign C)",
                  [&world, &campaigns, &api](const verbs::Args& a) { return verb_campaign(world, campaigns, api, a); }});
}

void register_event_console(World& world, GlobalEventsManager& events, GlobalEventUI_Manager& texts, Server_Progress& api) {
  world.add_verb({"event", {}, "open the community event's window (its goal, your score and rank)",
                  [&world, &events, &texts, &api](const verbs::Args&) { return verb_event(world, events, texts, api); }});
  world.add_verb({"board", {}, "open the event's leaderboard",
                  [&world, &events, &api](const verbs::Args&) { return verb_board(world, events, api); }});
  // Writes the figures of the last read and sends no request, so they can be older than what the
  // server holds.
  world.add_state([&api](nlohmann::ordered_json& s) {
    nlohmann::ordered_json j;
    j["id"] = api.m_EventDatas.data.id;
    j["counter"] = api.m_EventDatas.data.counter;
    j["score"] = api.m_UserLeaderboardData.score;
    j["rank"] = api.m_UserLeaderboardData.rank;
    s["event"] = j;
  });
}

}  // namespace game
