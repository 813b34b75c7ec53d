/*
 * Lists the texts inside a button in tree order, by a depth-first walk with its own stack.
 */
#include "frontend/button_texts.h"

#include "engine/ui/widget.h"

namespace frontend {

std::vector<ShownText> button_texts(const engine::Button& button) {
  std::vector<ShownText> out{{"", button.label()}};
  bool label_seen = false;
  std::vector<const engine::Widget*> stack{&button};
  while (!stack.empty()) {
    const engine::Widget* w = stack.back();
    stack.pop_back();
    // Children of a skipped widget are never pushed, so its whole subtree drops out. The button is
    // exempt: an inactive one still gives its texts.
    if (w != &button && !w->active()) continue;
    if (auto* t = dynamic_cast<const engine::Text*>(w); t && w != &button) {
      if (label_seen && !t->text.empty()) out.push_back({t->name(), t->text});
      label_seen = true;
    }
    for (auto it = w->children().rbegin(); it != w->children().rend(); ++it) stack.push_back(it->get());
  }
  return out;
}

}  // namespace frontend
