#pragma once
// Wires the home into a session: the area scene "Home" (the home screen under the top-level
// widget "Home"), the console verbs home, sleep and bonus, and the home fields of `state`.
#include <memory>

#include "engine/loop/signal.h"

#include "game/ui/cloud.h"
#include "game/economy/manage_home.h"

namespace game {

class World;

class Home_Systems {
 public:
  Home_Systems(World& world, ManageHome::Collaborators c);
  ~Home_Systems();
  Home_Systems(const Home_Systems&) = delete;
  Home_Systems& operator=(const Home_Systems&) = delete;

  // The home screen started (each time the home area loads).
  engine::Signal<> home_started;
  // The home screen of the loaded home scene (null while the home is not loaded).
  ManageHome* screen() const { return *screen_; }

 private:
  CloudSky sky_;  // the clouds drifting over the home
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Written by the loaded scene, held weakly by it: the scene may outlive this.
  std::shared_ptr<ManageHome*> screen_ = std::make_shared<ManageHome*>(nullptr);
};

}  // namespace game
