/*
 * Links a node activity's manager with the node area on screen, which may be absent. Each step
 * that uses m_Area therefore has a fallback: items go to the spare collector, the effect is
 * skipped and the drop position stays at its default.
 */
#include "game/activities/node_activity_manager.h"

#include "game/activities/activity_session.h"
#include "game/activities/spawn_node.h"
#include "game/core/game_manager.h"

namespace game {

Node_Activity_Manager::Node_Activity_Manager(engine::Engine& engine, const Activity_Definitions& defs,
                                             const std::string& activity, const std::string& loot_file,
                                             const std::vector<LootDatabase_Scriptable>& items, Collaborators with)
    : Activity_Manager(engine, defs, activity, loot_file, items, {with.buffs, with.session}),
      game_(with.game),
      player_(with.player),
      attributes_(with.attributes),
      session_(with.session) {}

Node_Activity_Manager::~Node_Activity_Manager() {
  // An area still loaded when the session ends goes after its manager.
  if (m_Area) m_Area->f_ForgetManager();
}

c_TempItemDrop& Node_Activity_Manager::collector() { return m_Area ? m_Area->m_TempItemDrop : no_area_; }

// The pop-up goes through the session, so it shows even without an area.
void Node_Activity_Manager::proc(const std::string& key) {
  session_.popup(key, 2.3f);
  if (m_Area) m_Area->f_Effect();
}

// The area's latest node gives the position, and the anchor stands in when there is none. The
// collector is read but not emptied here, so the caller clears it before the next break.
void Node_Activity_Manager::hand_out(e_Goaltype goal) {
  engine::Vec2 at{};
  if (m_Area) {
    if (GameObject_Node* n = m_Area->latest()) at = n->object().world_position();
    else at = m_Area->anchor_position();
  }
  // A copy: a drop may start work that touches the collector.
  const auto entries = collector().m_TempItemDrop;
  for (const auto& e : entries) game_.f_ItemDrops(at, e.m_Name, goal, e.m_Amount, 1);
}

}  // namespace game
