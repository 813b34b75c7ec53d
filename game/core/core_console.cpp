#include "game/core/core_console.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/world.h"

namespace game {

namespace {

void write_state(const CoreConsole& c, nlohmann::ordered_json& s) {
  const Player_Data& p = c.player;
  auto name = activity_scene_name(c.game.m_GameActivity);
  s["area"] = name.empty() ? std::string("Register") : std::string(name);
  s["m_CurrEnergy"] = p.m_CurrEnergy;
  s["m_MaxEnergy"] = p.m_MaxEnergy;
  s["m_IsunlimitedTime"] = p.m_IsunlimitedTime;
  s["m_UnlimitedTime"] = p.m_UnlimitedTime();
  s["m_Receh"] = p.m_RecehCurrency();
  s["m_RupyCurrency"] = p.m_RupyCurrency;
  s["m_AnanasToken"] = p.m_AnanasToken;
  s["m_EnergyBottle"] = p.m_EnergyBottle;
  s["m_Homelevel"] = p.m_Homelevel;
  s["m_LevelTool"] = p.m_LevelTool;
  s["m_PlayerLevelMastery"] = p.m_PlayerLevelMastery;
  s["m_CurrExpPlayer"] = p.m_CurrExpPlayer;
  s["m_CurrTime"] = p.m_CurrTime;
  s["m_IsSleep"] = p.m_IsSleep;
  s["m_FirstLogin"] = p.m_FirstLogin;
}

// The map's area button, reached as a player does: through the map button when the map
// is closed. Only what is on screen can be tapped, so the login screen and the tutorial's
// hidden map refuse.
verbs::Result go(World& world, Screen& interface, const verbs::Args& args) {
  engine::Engine& engine = world.engine();
  const std::string& area = args.text(0);
  Screen* ui = &interface;
  // Right after start the interface scene may still be loading.
  for (int i = 0; i < 60 && !ui->f_Built(); ++i) engine.frame(verbs::kFrame);
  if (!ui->m_Map || !ui->m_InterfaceRoot) return verbs::refuse(engine, "NoMap");
  if (!ui->m_Map->active_in_hierarchy() && !verbs::tap(engine, ui->m_InterfaceRoot->find("MapButton")))
    return verbs::refuse(engine, "NoMap");
  if (!verbs::tap(engine, ui->m_Map->find(area))) return verbs::refuse(engine, "AreaClosed", {{"p", area}});
  // The switch waits a second and loads over a few frames.
  engine.run_for(1.2);
  return {};
}

}  // namespace

void register_core_console(World& world, CoreConsole c) {
  std::vector<std::string> areas;
  for (int i = 1; i <= 8; ++i) areas.emplace_back(activity_scene_name(static_cast<e_Activities>(i)));
  world.add_verb({"go",
                  {verbs::Param::choice("AREA", areas)},
                  "travel by the map to an area",
                  [&world, &ui = c.ui](const verbs::Args& a) { return go(world, ui, a); }});
  world.add_state([c](nlohmann::ordered_json& s) { write_state(c, s); });
}

}  // namespace game
