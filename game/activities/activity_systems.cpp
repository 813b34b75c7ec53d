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
#include "game/items/inventory.h"
#include "game/world.h"

namespace game {
namespace {

int scene_index(engine::Engine& engine, const std::string& name, e_Activities fallback) {
  int i = engine.scenes().index_of(name);
  return i >= 0 ? i : static_cast<int>(fallback);
}

const std::vector<LootDatabase_Scriptable>& catalogue() {
  static const std::vector<LootDatabase_Scriptable> none;
  return Inventory::m_Instance ? Inventory::m_Instance->m_Items : none;
}

}  // namespace

Activity_Systems::Activity_Systems(World& world) {
  engine::Engine& e = world.engine();
  m_Attributes = std::make_unique<PlayerAttribute>();
  load_attributes(e.content(), *m_Attributes);
  m_Buffs = std::make_unique<Buff_Manager>(e.loop(), *m_Attributes);
  m_Skills = std::make_unique<Skill_Manager>(e.content());
  m_Session = std::make_unique<Activity_Session>(e);
  const auto& defs = m_Skills->definitions();
  m_Mining = std::make_unique<Mining_Manager>(e, defs, catalogue());
  m_Carpentry = std::make_unique<Carpentry_Manager>(e, defs, catalogue());
  m_Farming = std::make_unique<Farming_Manager>(e, defs, catalogue());
  m_FishingManager = std::make_unique<Fishing_Manager>(e, defs, catalogue());
  m_Breeding = std::make_unique<Breeding_Manager>(e, defs, catalogue());
  register_scenes(world);
  register_console(world);
}

Activity_Systems::~Activity_Systems() = default;

void Activity_Systems::f_HandOutNow() { m_FishingManager->f_HandOutNow(); }

void Activity_Systems::register_scenes(World& world) {
  engine::Engine& e = world.engine();
  // The area definitions are read now, so bad data stops the session at start.
  auto mining = std::make_shared<const Node_Area_Definition>(Node_Area_Definition::load(e.content(), "Mining"));
  auto carpentry = std::make_shared<const Node_Area_Definition>(Node_Area_Definition::load(e.content(), "Carpentry"));
  auto fishing = std::make_shared<const Fishing_Definition>(Fishing_Definition::load(e.content()));
  auto node_scene = [&e](const std::string& name, e_Activities a, std::shared_ptr<const Node_Area_Definition> def) {
    e.scenes().register_scene(name, scene_index(e, name, a), [&e, name, a, def] {
      return std::make_unique<Area_Scene<Spawn_Node>>(e, name, a, *def);
    });
  };
  node_scene("Mining", e_Activities::Mining, mining);
  node_scene("Carpentry", e_Activities::Carpentry, carpentry);
  e.scenes().register_scene("Fishing", scene_index(e, "Fishing", e_Activities::Fishing), [&e, fishing] {
    return std::make_unique<Area_Scene<Fishing>>(e, "Fishing", *fishing);
  });
}

}  // namespace game
