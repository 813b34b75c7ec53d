/*
 * Tracks a press from down() to up() and one input field being edited. A tap counts only if the
 * release hits the widget that was pressed, while sliders react during the press. Typed text
 * gathers in editing_ and reaches the field in commit(). The widget pointers are not owned, so
 * forget_gone() has to follow each new layout before further events use them.
 */
#include "frontend/window/input.h"

#include <cmath>

#include "engine/engine.h"

namespace frontend::window {

namespace {
constexpr float kDragStart = 12;  // logical pixels a press travels before it scrolls
}

void Pointer::down(Layout& layout, float x, float y) {
  pressed_ = layout.hit(x, y);
  start_ = last_ = {x, y};
  dragging_ = false;
  if (auto* s = dynamic_cast<engine::Slider*>(pressed_)) activate(layout, s, x);
}

void Pointer::move(Layout& layout, float x, float y) {
  // A held slider keeps following x even when the pointer leaves it, and never starts a scroll.
  if (auto* s = dynamic_cast<engine::Slider*>(pressed_)) return activate(layout, s, x);
  // Only vertical travel from the start counts: from y = 100, 112 is still a tap and 113 scrolls.
  if (!dragging_ && std::abs(y - start_.y) > kDragStart && layout.scrolls_at(start_.x, start_.y)) {
    dragging_ = true;
    pressed_ = nullptr;  // a drag is not a tap
  }
  if (dragging_) layout.scroll_by(start_.x, start_.y, last_.y - y);
  last_ = {x, y};
}

void Pointer::up(Layout& layout, float x, float y) {
  engine::Widget* w = layout.hit(x, y);
  engine::Widget* was = pressed_;
  pressed_ = nullptr;
  if (dragging_) {
    dragging_ = false;
    return;
  }
  if (!w || w != was || dynamic_cast<engine::Slider*>(w)) {
    // A tap on nothing usable ends editing and enters the text.
    if (!w && focus_) commit();
    return;
  }
  activate(layout, w, x);
}

void Pointer::activate(Layout& layout, engine::Widget* w, float x) {
  // The field being left is entered first, so that a button pressed next acts on the new text.
  if (focus_ && w != focus_) commit();
  if (auto* b = dynamic_cast<engine::Button*>(w)) {
    b->click();
  } else if (auto* t = dynamic_cast<engine::Toggle*>(w)) {
    if (t->usable) t->set(!t->is_on);
  } else if (auto* s = dynamic_cast<engine::Slider*>(w)) {
    const Box* box = layout.box_of(s);
    if (!box || !s->usable || box->rect.w <= 0) return;
    // A press at x = 150 on a slider from 100, 200 wide, gives k = 0.25; on a range of 0 to 10
    // that sets 2.5.
    float k = std::clamp((x - box->rect.x) / box->rect.w, 0.0f, 1.0f);
    s->set_value(s->min + (s->max - s->min) * k);
  } else if (auto* d = dynamic_cast<engine::Dropdown*>(w)) {
    if (d->usable && !d->options.empty()) d->select((d->value + 1) % static_cast<int>(d->options.size()));
  } else if (auto* f = dynamic_cast<engine::InputField*>(w)) {
    // A tap on the field already in focus keeps the text typed so far.
    if (f != focus_ && f->usable) {
      focus_ = f;
      editing_ = f->text;
    }
  }
}

void Pointer::commit() {
  auto* f = dynamic_cast<engine::InputField*>(focus_);
  // Cleared before type(), so whatever that triggers finds no field in focus. Text for a field now
  // hidden or unusable is dropped.
  focus_ = nullptr;
  if (f && f->active_in_hierarchy() && f->usable) f->type(editing_);
  editing_.clear();
}

void Pointer::key(const std::string& name) {
  if (focus_) {
    if (name == "Return" || name == "Keypad Enter" || name == "Tab") return commit();
    if (name == "Escape") {
      focus_ = nullptr;  // leaves the field unchanged
      editing_.clear();
      return;
    }
    if (name == "Backspace") {
      while (!editing_.empty() && (static_cast<unsigned char>(editing_.back()) & 0xC0) == 0x80) editing_.pop_back();
      if (!editing_.empty()) editing_.pop_back();
      return;
    }
    return;  // other keys type text, which arrives by text()
  }
  engine_.input().press(name);
}

void Pointer::text(const std::string& utf8) {
  auto* f = dynamic_cast<engine::InputField*>(focus_);
  if (!f) return;
  std::string next = editing_ + utf8;
  // the field's own limit, counted in characters
  if (f->character_limit > 0) {
    size_t chars = 0;
    for (unsigned char c : next) chars += (c & 0xC0) != 0x80;
    // Input that would pass the limit is refused whole, not cut.
    if (chars > f->character_limit) return;
  }
  editing_ = std::move(next);
}

void Pointer::forget_gone(const Layout& layout) {
  if (pressed_ && !layout.box_of(pressed_)) pressed_ = nullptr;
  if (focus_ && !layout.box_of(focus_)) {
    focus_ = nullptr;
    editing_.clear();
  }
}

}  // namespace frontend::window
