#pragma once
// Wires the home into a session: the area scene "Home" (the home screen under the top-level
// widget "Home"), the console verbs home, sleep and bonus, and the home fields of `state`.
#include <memory>

#include "engine/loop/signal.h"

#include "game/economy/manage_home.h"
#include "game/ui/cloud.h"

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

 private:
  CloudSky sky_;  // the clouds drifting over the home
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
