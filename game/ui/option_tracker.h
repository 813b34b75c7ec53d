#pragma once
// One group option of the quest tracker: each time the options show, it counts the quests of
// its group that reached their last level, and it hides itself once more than two have.
#include <cstdint>

#include "engine/loop/connection.h"
#include "game/items/enumerator.h"

namespace engine {
class Loop;
class Widget;
}  // namespace engine

namespace game {

class Quest_Manager;

class OptionTrackerGameobject {
 public:
  OptionTrackerGameobject(engine::Loop& loop, const Quest_Manager& quests, engine::Widget& option,
                          Enumerator::e_QuestGroup p_Type, int32_t p_Id);

  Enumerator::e_QuestGroup m_Type;
  int32_t m_IsDone = 0;
  int32_t m_IdOptions = 0;

  // The options were shown.
  void f_OnShown();

 private:
  void f_Update();
  const Quest_Manager& quests_;
  engine::Widget& option_;
  engine::Connection m_UpdateConn;
};

}  // namespace game
