// A World is the whole session: building one after another was destroyed starts from
// nothing, and the managers it made are gone with it.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/activities/activity_manager.h"
#include "game/activities/activity_session.h"
#include "game/activities/breeding/breeding_station.h"
#include "game/activities/buff_manager.h"
#include "game/activities/farming/crops_manager.h"
#include "game/activities/fishing.h"
#include "game/activities/game_object_node.h"
#include "game/activities/object_pool.h"
#include "game/activities/player_attribute.h"
#include "game/activities/skill_manager.h"
#include "game/activities/spawn_node.h"
#include "game/core/currency.h"
#include "game/economy/manage_market.h"
#include "game/economy/market.h"
#include "game/economy/market_side.h"
#include "game/items/item_slot.h"
#include "game/persistence/encryption_manager.h"
#include "game/server/api_manager.h"
#include "game/server/login_script.h"
#include "game/ui/register.h"
#include "game/ui/sound_manager.h"
#include "tests/game/core/core_world.h"

namespace {

using namespace game;

// Every session-wide pointer the managers publish, by name.
std::vector<std::pair<const char*, const void*>> published() {
  // Stored as const void* so that pointers to unrelated types fit one list; the names appear in
  // failure messages. The pointers are read at the call, so it must be called again after each
  // change. A new manager with such a pointer has to be added here to be covered.
  return {{"LoginScript", LoginScript::m_Instance},         {"API_Manager", API_Manager::m_Instance},
          {"UI_Manager", UI_Manager::m_Instance},           {"Register", Register::m_Instance},
          {"SaveManager", SaveManager::m_Instance},         {"Quest_Manager", Quest_Manager::m_Instance},
          {"MarketSide", MarketSide::m_Instance},           {"Market", Market::m_Instance},
          {"ManageMarket", ManageMarket::m_Instance},       {"Inventory", Inventory::m_Instance},
          {"Item_Slot", Item_Slot::m_Instance},             {"Side_Inventory", Side_Inventory::m_Insatnce},
          {"Skill_Manager", Skill_Manager::m_Instance},     {"Spawn_Node", Spawn_Node::m_Instance},
          {"Buff_Manager", Buff_Manager::m_Instance},       {"Fishing", Fishing::m_Instance},
          {"Activity_Session", Activity_Session::m_Instance}, {"GameObject_Node", GameObject_Node::m_Instance},
          {"Breeding_Station", Breeding_Station::m_Instance}, {"PlayerAttribute", PlayerAttribute::m_Instance},
          {"ObjectPool", ObjectPool::m_Instance},           {"Crops_Manager", Crops_Manager::m_Instance},
          {"Activity_Manager", Activity_Manager::m_Instance}, {"Currency_Manager", Currency_Manager::m_Instance},
          {"Game_Manager", Game_Manager::m_Instance},       {"Player_Data", Player_Data::m_Instance}};
}

TEST(World, ADestroyedWorldLeavesNothingAndTheNextStartsAfresh) {
  // Checked before the first World as well, so that a pointer left by an earlier test is not
  // blamed on this one.
  for (const auto& [name, p] : published()) EXPECT_EQ(p, nullptr) << name << " before any World";
  std::string first_state;
  {
    // The inner block exists to destroy this world at its closing brace, before the checks that
    // follow.
    coretest::CoreWorld w;
    first_state = w.world.state_json();
    // Play a little: energy spent, an area entered.
    w.player().m_CurrEnergy -= 5;
    w.gm().f_Load("Mining", static_cast<int>(e_Activities::Mining));
    w.engine.run_for(1.5);
    // If playing had not changed the state, the comparison at the end would prove nothing.
    ASSERT_NE(w.world.state_json(), first_state);
  }
  for (const auto& [name, p] : published()) EXPECT_EQ(p, nullptr) << name << " outlived its World";
  // The key and the stream are static members, so they outlive the session's objects and have to
  // be reset explicitly when the World ends.
  EXPECT_TRUE(std::all_of(Module::Encryption::Encryption_Manager::m_Key.begin(), Module::Encryption::Encryption_Manager::m_Key.end(),
                          [](uint8_t b) { return b == 0; }));
  EXPECT_FALSE(Module::Encryption::Encryption_Manager::m_DataStream.is_open());

  coretest::CoreWorld again;
  // Both worlds use the same default time and seed, so their starting states can be compared as
  // text; a difference means something carried over.
  EXPECT_EQ(again.world.state_json(), first_state);
}

TEST(World, ASecondGameManagerDoesNothing) {
  coretest::CoreWorld w;
  Game_Manager* first = Game_Manager::m_Instance;
  // Counted before the second manager exists, to notice anything it might add to the stage.
  const size_t stage_children = w.engine.stage().children().size();
  {
    // Built on the same world while the first manager is in place, so it must neither take over
    // m_Instance nor start any work.
    Game_Manager second(w.world, *SoundManager::m_Instance);
    EXPECT_EQ(Game_Manager::m_Instance, first);
    // Gives a scene load time to show itself if the second manager had asked for one.
    w.engine.run_for(0.5);
    EXPECT_EQ(w.engine.stage().children().size(), stage_children);  // no scene of its own
  }
  EXPECT_EQ(Game_Manager::m_Instance, first);  // its end does not clear the first one's place
  // Travel must still work afterwards, which shows that the second manager's end did not disturb
  // the first one's connections or scenes.
  w.gm().f_Load("Mining", static_cast<int>(e_Activities::Mining));
  w.engine.run_for(1.5);
  EXPECT_EQ(w.gm().m_GameActivity, e_Activities::Mining);
}

}  // namespace
