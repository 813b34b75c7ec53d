/*
 * Plays the house and tool upgrades of the market from the console. Both verbs open the right
 * stall and page through open_page, note the current level and the path the upgrade would take,
 * tap the button and wait for the server. Success is judged by the level: if it is the same after
 * the wait, the upgrade is reported as not confirmed. The market screen exists only while its area
 * is loaded, so open_page has to succeed before anything on the page is touched.
 */
#include "game/economy/upgrade_console.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/core/player_data.h"
#include "game/economy/market.h"
#include "game/economy/market_systems.h"
#include "game/economy/upgrade_home.h"
#include "game/economy/upgrade_tool.h"
#include "game/verbs.h"
#include "game/world.h"

namespace game {

namespace {

using VerbResult = World::VerbResult;

// The tools by console name: stall and page.
struct ToolName {
  const char* name;
  int stall, page;
};
// Pickaxe and node share stall 0 and differ by page. The choices of the upgrade verb and the
// "tools" state are both built from this table, so a new entry appears in both.
constexpr ToolName kTools[] = {{"pickaxe", 0, 0}, {"node", 0, 1}, {"axe", 1, 0},
                               {"rod", 2, 0},     {"sickle", 3, 0}, {"pen", 4, 0}};
constexpr double kServerWait = 5.0;  // bounded wait for the server's answer

// Steps frames until the upgrade no longer waits for the server (bounded).
template <class Pending>
void await(engine::Engine& e, const Pending& p_Pending) {
  for (double t = 0; p_Pending.f_Pending() && t < kServerWait; t += verbs::kFrame) e.frame(verbs::kFrame);
  // One more frame after the answer, run even if nothing was pending, so that work left for the
  // next update is done before the verb reads the result.
  e.frame(verbs::kFrame);
}

// Opens stall `p_Stall` at the market and then its page tab; null with the refusal set.
Market* open_page(World& w, const Market_Systems& market, int p_Stall, const char* p_Tab, int p_Page,
                  VerbResult& error) {
  engine::Engine& e = w.engine();
  if (!market.screens().market) {
    error = verbs::refuse(e, "MarketFirst");
    return nullptr;
  }
  Market& m = *market.screens().market;
  // The stall verb is run only if the screen is closed or shows another stall; its refusal is
  // passed on unchanged.
  if (!m.m_Screen->active() || m.m_IDMarket != p_Stall) {
    if (auto r = w.verbs().run("stall", {std::to_string(p_Stall)}); !r) {
      error = r;
      return nullptr;
    }
  }
  // A successful tap is not enough: the page index must also match, or the verb would go on to tap
  // a button on the wrong page.
  if (!verbs::tap(e, m.m_Screen->find(std::string("Tabs/") + p_Tab)) || m.m_IndexTabMarket != p_Page) {
    error = verbs::refuse(e, "PageClosed");
    return nullptr;
  }
  return &m;
}

std::string receh(const Player_Data& p) { return std::to_string(p.m_RecehCurrency()); }

VerbResult verb_build(World& w, const Market_Systems& market, UpgradeHome& home, Player_Data& p) {
  engine::Engine& e = w.engine();
  VerbResult error;
  // The build page belongs to stall 1, the stall that also has the axe in kTools.
  Market* m = open_page(w, market, 1, "Build", 4, error);
  if (!m) return error;
  const int before = p.m_Homelevel;
  // Also guards the lookup in m_Upgrades below, which uses the current level as the index of the
  // next step.
  if (before >= UpgradeHome::kMaxLevel) return verbs::refuse(e, "HouseFinished");
  // Read after the page has opened and before the tap, so it is the path that applied when the
  // button was pressed.
  const UpgradeHome::Path path = home.m_Path;
  if (home.f_Pending()) return verbs::refuse(e, "StillWaiting");
  verbs::tap(e, home.f_BuildButton(*m->m_TabBuildHome));
  // A build paid in an earlier run goes to the server at once, whatever the page showed.
  if (path == UpgradeHome::Path::NeedAnanas && !home.f_Pending())
    return verbs::refuse(e, "NeedsAnanas", {{"p", std::to_string(home.m_Home.m_Upgrades[static_cast<size_t>(before)].m_AnanasRequired)},
                                            {"p1", std::to_string(p.m_AnanasToken)}});
  // The verb stops at the prompt and reports the Rupy it asks for; it does not accept the offer.
  if (path == UpgradeHome::Path::RupyPrompt && !home.f_Pending())
    return verbs::refuse(e, "RupyPrompt", {{"p", std::to_string(m->m_UpgradeRupyAmount)}});
  await(e, home);
  // Separates two failures: still pending means that the time ran out, while an unchanged level
  // below means the wait ended without the upgrade taking effect.
  if (home.f_Pending()) return verbs::refuse(e, "NoAnswerYet");
  if (p.m_Homelevel == before) return verbs::refuse(e, "NotConfirmed");
  // The house name is looked up by the new level: reaching level 2 reads "House2".
  return verbs::said(e, "Built", {{"p", e.strings().get("Etc", "House" + std::to_string(p.m_Homelevel))},
                                  {"p1", std::to_string(p.m_Homelevel)}, {"p2", receh(p)}});
}

// Same course as verb_build, with the stall, page and tab chosen by the tool's name.
VerbResult verb_upgrade(World& w, const Market_Systems& market, UpgradeToolManager& tools, Player_Data& p,
                        const std::string& p_Name) {
  engine::Engine& e = w.engine();
  const ToolName* tool = nullptr;
  for (const auto& t : kTools)
    if (verbs::same_word(t.name, p_Name)) tool = &t;
  if (!tool) return verbs::refuse(e, "NoTool", {{"p", p_Name}});
  VerbResult error;
  // Page 1 is reached through the "Node" tab and page 0 through "Upgrade", yet both must end on
  // market page 2. So "node" opens stall 0 by "Node", and "pickaxe" the same stall by "Upgrade".
  Market* m = open_page(w, market, tool->stall, tool->page == 1 ? "Node" : "Upgrade", 2, error);
  if (!m) return error;
  const int before = tools.f_Level(tool->stall, tool->page);
  // Has to come before the panel button and the step are asked for, since a tool at the top level
  // has no next step.
  if (before >= UpgradeToolManager::kMaxLevel) return verbs::refuse(e, "ToolAtTop", {{"p", tool->name}});
  if (tools.f_Pending()) return verbs::refuse(e, "StillWaiting");
  const UpgradeToolManager::Path path = tools.f_ComperItem(tool->stall, tool->page);
  // Panels are numbered by the level they start from: a tool at level 2 is upgraded with panel
  // button 2.
  verbs::tap(e, tools.f_PanelButton(before));
  if (path == UpgradeToolManager::Path::NeedAnanas && !tools.f_Pending())
    return verbs::refuse(e, "NeedsAnanas", {{"p", std::to_string(tools.f_Step(tool->stall, tool->page)->m_AnanasRequired)},
                                            {"p1", std::to_string(p.m_AnanasToken)}});
  if (path == UpgradeToolManager::Path::RupyPrompt && !tools.f_Pending())
    return verbs::refuse(e, "RupyPrompt", {{"p", std::to_string(m->m_UpgradeRupyAmount)}});
  await(e, tools);
  if (tools.f_Pending()) return verbs::refuse(e, "NoAnswerYet");
  const int after = tools.f_Level(tool->stall, tool->page);
  // The level is read again after the wait and compared with `before`, as the end of f_Pending
  // does not tell whether the upgrade went through.
  if (after == before) return verbs::refuse(e, "NotConfirmed");
  return verbs::said(e, "ToolUpgraded", {{"p", tool->name}, {"p1", std::to_string(after)}, {"p2", receh(p)}});
}

}  // namespace

void register_upgrade_console(World& world, UpgradeHome& home, UpgradeToolManager& tools, Player_Data& player,
                              const Market_Systems& market) {
  world.add_verb({"build", {}, "open the carpentry stall's build page and tap build (at the market)",
                  [&world, &market, &home, &player](const verbs::Args&) { return verb_build(world, market, home, player); }});
  // Taken from kTools so that the choices offered to the parser and the names verb_upgrade looks
  // up cannot drift apart.
  std::vector<std::string> names;
  for (const auto& t : kTools) names.emplace_back(t.name);
  world.add_verb({"upgrade", {verbs::Param::choice("TOOL", names)},
                  "open the stall's upgrade page and tap upgrade: pickaxe, node, axe, rod, sickle or pen (at the market)",
                  [&world, &market, &tools, &player](const verbs::Args& a) {
                    return verb_upgrade(world, market, tools, player, a.text(0));
                  }});
  world.add_state([&player](nlohmann::ordered_json& s) {
    nlohmann::ordered_json t = nlohmann::ordered_json::object();
    for (const auto& tool : kTools) {
      // f_Entry turns stall and page into an index of m_LevelTool. If the player's list is too
      // short to hold it, the level is given as 0 instead of reading past the end.
      const size_t entry = static_cast<size_t>(UpgradeToolManager::f_Entry(tool.stall, tool.page));
      t[tool.name] = entry < player.m_LevelTool.size() ? player.m_LevelTool[entry] : 0;
    }
    s["tools"] = t;
  });
}

}  // namespace game
