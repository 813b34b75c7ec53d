#pragma once
// The running event of the game server: what the areas gather towards it (its id is in
// m_EventDatas) is added to the event's counter and to the player's score.
#include "game/core/server_answers.h"

namespace game {

class Event_Scores : public virtual Server_Answers {
 public:
  virtual void f_PutEventData(int p_Amount) = 0;
  virtual void f_UpdateUserScore(int p_Amount) = 0;
};

}  // namespace game
