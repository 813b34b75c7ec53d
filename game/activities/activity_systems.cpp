/*
 * Builds the services shared by the gathering activities, puts the activity managers on top of
 * them and publishes those managers in the game session's activity list. The same constructor
 * registers scene factories for the mining, carpentry and fishing areas; each factory makes a new
 * area controller from a definition loaded once. The managers stay owned here while the session's
 * list holds plain pointers to them, which the destructor takes out again. The remaining methods
 * reach the fishing manager or the area on screen.
 */
#include "game/activities/activity_systems.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/scene/scenes.h"
#include "game/activities/activity_content.h"
#include "game/activities/activity_session.h"
#include "game/activities/area_scene.h"
#include "game/activities/breeding_manager.h"
#include "game/activities/buff_manager.h"
#include "game/activities/carpentry_manager.h"
#include "game/activities/farming_manager.h"
#include "game/activities/fishing.h"
#include "game/activities/fishing_manager.h"
#include "game/activities/mining_manager.h"
#include "game/activities/player_attribute.h"
#include "game/activities/skill_manager.h"
#include "game/activities/spawn_node.h"
#include "game/core/game_manager.h"
#include "game/items/inventory.h"
#include "game/world.h"

namespace game {
namespace {

// A scene that the engine already knows by name keeps its index. Only a negative lookup result
// falls back to the number of the activity's enumeration value.
int scene_index(engine::Engine& engine, const std::string& name, e_Activities fallback) {
  int i = engine.scenes().index_of(name);
  return i >= 0 ? i : static_cast<int>(fallback);
}

}  // namespace

// The order is a dependency chain: the buffs take the attributes, the session takes the buffs, the
// skills take the session, and the activity managers take references to all of these or some of
// them. Moving a line up would dereference a pointer that is still null.
Activity_Systems::Activity_Systems(World& world, Collaborators with) : with_(with) {
  engine::Engine& e = world.engine();
  m_Attributes = std::make_unique<PlayerAttribute>();
  load_attributes(e.content(), *m_Attributes);
  m_Buffs = std::make_unique<Buff_Manager>(e.loop(), *m_Attributes);
  m_Session = std::make_unique<Activity_Session>(e, with.game, with.player, *m_Buffs);
  m_Skills = std::make_unique<Skill_Manager>(e.content(), *m_Session);
  const auto& defs = m_Skills->definitions();
  const auto& items = with.inventory.m_Items;
  const Activity_Collaborators activity{with.game, with.player, *m_Attributes, *m_Session, *m_Buffs};
  const Activity_Effects effects{*m_Buffs, *m_Session};
  m_Mining = std::make_unique<Mining_Manager>(e, defs, items, activity);
  m_Carpentry = std::make_unique<Carpentry_Manager>(e, defs, items, activity);
  m_Farming = std::make_unique<Farming_Manager>(e, defs, items, effects);
  m_FishingManager = std::make_unique<Fishing_Manager>(e, defs, items, activity);
  m_Breeding = std::make_unique<Breeding_Manager>(e, defs, items, effects);
  // The session's activity list, in this order.
  for (Activity_Manager* m : managers()) with.game.m_Activities.push_back(m);
  // Comes after the managers are built, because the factories bind references to `*m_Mining`,
  // `*m_Carpentry` and `*m_FishingManager`.
  register_scenes(world);
  register_console(world);
}

// The pointers leave the session's list while the managers still exist. The members are then
// destroyed in reverse order of declaration, so the activity managers go before the session, buffs
// and attributes they were given.
Activity_Systems::~Activity_Systems() {
  for (Activity_Manager* m : managers()) std::erase(with_.game.m_Activities, m);
}

std::vector<Activity_Manager*> Activity_Systems::managers() const {
  return {m_Mining.get(), m_Carpentry.get(), m_Farming.get(), m_FishingManager.get(), m_Breeding.get()};
}

void Activity_Systems::f_HandOutNow() { m_FishingManager->f_HandOutNow(); }

// A hint whose area is not on screen is skipped, and so is an unknown `p_Where`.
void Activity_Systems::f_ShowTapHint(const std::string& p_Where) {
  if (p_Where == "nodes") {
    if (Spawn_Node* area = node_area()) area->m_Clik->set_active(true);
  } else if (p_Where == "fishing") {
    if (engine::Widget* hint = with_.game.f_World().engine().stage().find("Fishing/TapHint")) hint->set_active(true);
  }
}

Spawn_Node* Activity_Systems::node_area() const {
  return m_Mining->m_Area ? m_Mining->m_Area : m_Carpentry->m_Area;
}

void Activity_Systems::register_scenes(World& world) {
  engine::Engine& e = world.engine();
  // The area definitions are read now, so bad data stops the session at start.
  auto mining = std::make_shared<const Node_Area_Definition>(Node_Area_Definition::load(e.content(), "Mining"));
  auto carpentry = std::make_shared<const Node_Area_Definition>(Node_Area_Definition::load(e.content(), "Carpentry"));
  auto fishing = std::make_shared<const Fishing_Definition>(Fishing_Definition::load(e.content()));
  // This helper lives only during registration, but the factory it registers runs later. The
  // factory therefore captures `with`, `name`, `a` and `def` by value; the references inside
  // `with` still need this object's managers to be alive when it runs.
  auto node_scene = [this, &e](const std::string& name, e_Activities a, Node_Activity_Manager& manager,
                               std::shared_ptr<const Node_Area_Definition> def) {
    const Spawn_Node::Collaborators with{manager,    with_.game, with_.player,     with_.ui, *m_Session,
                                         *m_Skills, *m_Buffs,   *m_Attributes, with_.sound};
    e.scenes().register_scene(name, scene_index(e, name, a), [&e, with, name, a, def] {
      return std::make_unique<Area_Scene<Spawn_Node>>(e, name, with, a, *def);
    });
  };
  node_scene("Mining", e_Activities::Mining, *m_Mining, mining);
  node_scene("Carpentry", e_Activities::Carpentry, *m_Carpentry, carpentry);
  const Fishing::Collaborators angler{*m_FishingManager, with_.game, with_.player, with_.ui, with_.side, *m_Session,
                                      *m_Skills, *m_Buffs, *m_Attributes, with_.sound};
  // The shared pointer keeps the definition alive inside the copyable factory, so entering the
  // scene again reuses it without another load.
  e.scenes().register_scene("Fishing", scene_index(e, "Fishing", e_Activities::Fishing), [&e, angler, fishing] {
    return std::make_unique<Area_Scene<Fishing>>(e, "Fishing", angler, *fishing);
  });
}

}  // namespace game
