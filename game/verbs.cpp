#include "game/verbs.h"

#include <charconv>

#include "engine/ui/widget.h"

namespace game::verbs {

std::optional<int> number(const std::string& text) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

bool tap(engine::Widget* w) {
  auto* b = dynamic_cast<engine::Button*>(w);
  if (!b || !b->active_in_hierarchy() || !b->usable) return false;
  b->click();
  return true;
}

}  // namespace game::verbs
