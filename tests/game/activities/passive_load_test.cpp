// Passive skills after a load: their buffs apply at the loaded level at once.
#include <gtest/gtest.h>

#include "game/activities/player_attribute.h"
#include "session_fixture.h"

namespace game {
namespace {

using testing::Session;

TEST(PassiveSkillsAfterALoad, ApplyAtTheLoadedLevelUpToTen) {
  for (int level : {5, 10}) {
    SCOPED_TRACE(level);
    Session s;
    const float before = PlayerAttribute::m_Instance->f_GetFinalAttribute(e_AttributeType::INSTAGROW);
    s.player().m_PlayerLevelMastery[2] = level;  // farming, as a save holds it
    Game_Manager::m_Instance->f_LoadPlayerLevel();
    EXPECT_GT(PlayerAttribute::m_Instance->f_GetFinalAttribute(e_AttributeType::INSTAGROW), before);
  }
}

}  // namespace
}  // namespace game
