/*
 * Registers the home area as a scene and gives the console its home verbs and state fields.
 * Loading the scene builds a new ManageHome and writes its address into a cell shared with
 * Home_Systems. The sleep and bonus verbs and the state writer read that cell on each call, so
 * they meet null while no home is loaded. The two verbs tap the same widgets a player would and
 * word their answer from the player data.
 */
#include "game/economy/home_systems.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/scene/scenes.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/verbs.h"
#include "game/world.h"

namespace game {

namespace {

constexpr const char* kScene = "Home";

class Home_Scene : public engine::SceneContents {
 public:
  Home_Scene(engine::Engine& engine, ManageHome::Collaborators c, const CloudSky& sky, engine::Signal<>& started,
             const std::shared_ptr<ManageHome*>& screen)
      : stage_(engine.stage()), screen_(screen) {
    root_ = &stage_.add<engine::Panel>(kScene);
    clouds_ = place_clouds(engine, c.player, *root_, sky);  // first: behind the house
    home_ = std::make_unique<ManageHome>(engine, c, *root_);
    *screen = home_.get();
    // The cell is filled before the signal goes out, so a listener can already reach the new
    // screen through Home_Systems::screen().
    started.emit();
  }
  ~Home_Scene() override {
    // If a newer home scene has already stored its own screen, the comparison fails and that
    // pointer stays.
    if (auto screen = screen_.lock(); screen && *screen == home_.get()) *screen = nullptr;
    // The clouds and the screen were built on root_, so they go before it is detached.
    clouds_.clear();
    home_.reset();
    stage_.detach(root_);
  }

 private:
  engine::Widget& stage_;
  engine::Widget* root_ = nullptr;
  std::unique_ptr<ManageHome> home_;
  std::vector<std::unique_ptr<Cloud>> clouds_;
  std::weak_ptr<ManageHome*> screen_;
};

using VerbResult = World::VerbResult;

// The cast drops the fraction: 7.9 reads as "7".
std::string energy_text(const Player_Data& p) { return std::to_string(static_cast<int>(p.m_CurrEnergy)); }

VerbResult verb_sleep(engine::Engine& e, Player_Data& p, ManageHome* home) {
  if (!home) return verbs::refuse(e, "HomeFirst");
  // Read before the tap, which may change it: asleep before means the tap woke the player, awake
  // both before and after means it was turned down.
  const bool was_asleep = p.m_IsSleep;
  if (auto r = verbs::tap(e, home->m_SleepBtn1); !r) return r;
  if (was_asleep) return verbs::said(e, "WokeUp", {{"p", energy_text(p)}});
  if (!p.m_IsSleep) return verbs::refuse(e, "NotTired", {{"p", energy_text(p)}});
  return verbs::said(e, "FellAsleep", {{"p", energy_text(p)}, {"p1", std::to_string(p.f_RegenRate())}});
}

VerbResult verb_bonus(engine::Engine& e, Player_Data& p, ManageHome* home) {
  if (!home) return verbs::refuse(e, "HomeFirst");
  if (!home->m_AddEneryBonus->active()) return verbs::refuse(e, "NoBonus");
  verbs::tap(e, home->m_AddEneryBonus);
  return verbs::said(e, "BonusTaken", {{"p", home->m_BonusText->text}, {"p1", energy_text(p)}});
}

// With no home loaded the && skips the widget reads and both offers are false; level, sleep and
// night come from the player data either way.
void write_state(nlohmann::ordered_json& s, const Player_Data& p, const ManageHome* home) {
  s["home"] = {{"open", home != nullptr},
               {"level", p.m_Homelevel},
               {"asleep", p.m_IsSleep},
               {"night", p.m_Weather == Enumerator::e_Weather::night},
               {"bonus_offered", home && home->m_AddEneryBonus->active()},
               {"daily_claim", home && home->m_BtnDaily->active()}};
}

}  // namespace

Home_Systems::Home_Systems(World& world, ManageHome::Collaborators c) {
  engine::Engine& e = world.engine();
  sky_ = CloudSky::load(e.content());
  // A scene already known by this name keeps its index; a negative result falls back to the
  // activity's number.
  const int index = e.scenes().index_of(kScene);
  e.scenes().register_scene(kScene, index >= 0 ? index : static_cast<int>(e_Activities::Home),
                            [&e, c, this, alive = std::weak_ptr<bool>(alive_)]() -> std::unique_ptr<engine::SceneContents> {
                              // A scene loaded after the session's managers went has nothing to show.
                              if (!alive.lock()) return std::make_unique<engine::SceneContents>();
                              return std::make_unique<Home_Scene>(e, c, sky_, home_started, screen_);
                            });
  Player_Data& p = c.player;
  world.add_verb({"home", {}, "go home by the map", [&world](const verbs::Args&) { return world.verbs().run("go", {kScene}); }});
  world.add_verb({"sleep", {}, "tap the sleep button at home (again: wake up)",
                  [&e, &p, this](const verbs::Args&) { return verb_sleep(e, p, screen()); }});
  world.add_verb({"bonus", {}, "tap the energy bonus offered for a few seconds after going to sleep",
                  [&e, &p, this](const verbs::Args&) { return verb_bonus(e, p, screen()); }});
  world.add_state([&p, this](nlohmann::ordered_json& s) { write_state(s, p, screen()); });
}

Home_Systems::~Home_Systems() = default;

}  // namespace game
