/*
 * Shows, hides and animates the shared overlays; each call checks its pointers first, so before
 * the interface is built nothing happens.
 */
#include "game/core/screen.h"

namespace game {

void Screen::f_Fade(const char* p_Trigger) {
  if (m_Fade) m_Fade->set_active(true);
  f_FadeTrigger(p_Trigger);
}

void Screen::f_FadeTrigger(const char* p_Trigger) {
  if (m_FadeAnimator) m_FadeAnimator->set_trigger(p_Trigger);
}

void Screen::f_HideFade() {
  if (m_Fade) m_Fade->set_active(false);
}

void Screen::f_HideLoadingScreen() {
  if (m_LoadingScreen) m_LoadingScreen->set_active(false);
}

}  // namespace game
