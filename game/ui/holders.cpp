/*
 * Fills a PopUp by searching a widget tree depth-first, root included, for the first text and the
 * first image.
 */
#include "game/ui/holders.h"

#include "engine/ui/widget.h"

namespace game {

namespace {

template <class T>
T* first_of(engine::Widget& w) {
  if (auto* t = dynamic_cast<T*>(&w)) return t;
  for (auto& c : w.children())
    if (auto* t = first_of<T>(*c)) return t;
  return nullptr;
}

}  // namespace

PopUp PopUp::of(engine::Widget& p_Root) { return {&p_Root, first_of<engine::Text>(p_Root), first_of<engine::Image>(p_Root)}; }

}  // namespace game
