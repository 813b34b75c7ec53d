#pragma once
// What the session, the areas and the market read of the first-login tutorial and tell it:
// whether a step is showing, the lots and pens it lets the player take, its market pop-up and
// pointing hands, and what each step shows. The tutorial implements it.
//
// A tutorial step is either showing (m_Tutorial set: taps on the dialogue box advance it)
// or holding (the player acts; an area's f_ContinueTutorial shows it again).
#include <cstdint>

#include "engine/loop/signal.h"
#include "game/core/tutorial_step.h"

namespace game {

class TutorialGuide {
 public:
  // The opening scene at home moved on: the player walks in, the day breaks, it ends.
  static constexpr int kOpeningWalk = 1, kOpeningDay = 2, kOpeningEnd = 3;

  // A step ran: its stall, pointing hand, hints and buttons for the area that has them.
  engine::Signal<const TutorialStep&> step_started;
  // The market's pointing hand `k` only (-1: none).
  engine::Signal<int> market_pointer_shown;
  // The opening scene at home moved on (one of the phases above).
  engine::Signal<int> opening_moved;

  bool m_Tutorial = false;
  int32_t m_SlotFarm = 0;    // farm lots and pens the tutorial lets the player take
  int32_t m_PopupIndex = 0;  // the market's tutorial pop-up moved on to its second page

  // The task of the holding step is done: its next step shows after `p_Time` seconds.
  virtual void f_ContinueTutorial(float p_Time) = 0;
  // Opens the tutorial pop-up at page `p_Index`, with its second panel `p_Index2` (0: none).
  virtual void f_PopUpTutorial(int p_Index, int p_Index2) = 0;
  // Shows the market's pointing hand `p_Index` only (-1: none).
  virtual void f_MarketPointer(int p_Index) = 0;

 protected:
  TutorialGuide() = default;
  ~TutorialGuide() = default;
  TutorialGuide(const TutorialGuide&) = delete;
  TutorialGuide& operator=(const TutorialGuide&) = delete;
};

}  // namespace game
