// `go` travels only through the map a player can open: never from the login screen.
#include <gtest/gtest.h>

#include "tests/game/core/core_world.h"

namespace {

TEST(GoVerb, TravelsByTheMapButtonAndNotFromTheLoginScreen) {
  coretest::CoreWorld w;
  ASSERT_EQ(w.gm().m_GameActivity, game::e_Activities::Register);
  const auto refused = w.world.verbs().run("go", {"Mining"});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, "The map cannot be opened here.");
  w.engine.run_for(2);
  EXPECT_EQ(w.gm().m_GameActivity, game::e_Activities::Register);

  // Home after the login: the interface with its map button shows.
  w.gm().f_Load("Home", static_cast<int>(game::e_Activities::Home));
  w.ui().m_InterfaceRoot->set_active(true);
  w.engine.run_for(2);
  ASSERT_EQ(w.gm().m_GameActivity, game::e_Activities::Home);
  const auto went = w.world.verbs().run("go", {"mining"});
  EXPECT_TRUE(went.ok) << went.message;
  EXPECT_EQ(w.gm().m_GameActivity, game::e_Activities::Mining);
  EXPECT_EQ(w.world.verbs().run("go", {"Moon"}).message,
            "no AREA 'Moon' (Mining, Carpentry, Fishing, Farming, Breeding, Market, Home, Pier)");
}

}  // namespace
