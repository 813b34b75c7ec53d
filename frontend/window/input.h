#pragma once
// Turns pointer and key events on the logical screen into what a player does to the
// widgets: a tap on a button presses it, on a toggle flips it, on a slider sets it, on a
// dropdown picks the next option, on an input field starts typing into it. Typed text
// is entered on Return or when the field loses focus, as one `type` of the console.
#include <string>

#include "frontend/window/layout.h"

namespace engine {
class Engine;
class Widget;
}  // namespace engine

namespace frontend::window {

class Pointer {
 public:
  explicit Pointer(engine::Engine& engine) : engine_(engine) {}

  // Pointer (mouse or finger) events at logical coordinates.
  void down(Layout& layout, float x, float y);
  // A press that travels far over a scrolling panel scrolls it instead of tapping.
  void move(Layout& layout, float x, float y);
  void up(Layout& layout, float x, float y);
  // A mouse wheel turn over (x, y): positive scrolls further down.
  void wheel(Layout& layout, float x, float y, float dy) { layout.scroll_by(x, y, dy); }
  // A key by its name ("Escape", "Return", "Backspace", ...).
  void key(const std::string& name);
  void text(const std::string& utf8);

  const engine::Widget* pressed() const { return pressed_; }
  const engine::Widget* focus() const { return focus_; }
  const std::string& editing() const { return editing_; }
  // Forgets widgets that are no longer laid out (closed panels).
  void forget_gone(const Layout& layout);

 private:
  void activate(Layout& layout, engine::Widget* w, float x);
  void commit();

  engine::Engine& engine_;
  engine::Widget* pressed_ = nullptr;
  engine::Widget* focus_ = nullptr;
  std::string editing_;
  engine::Vec2 start_, last_;
  bool dragging_ = false;
};

}  // namespace frontend::window
