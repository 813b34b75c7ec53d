/*
 * Keeps a tree in which each parent owns its children, and lets the per-frame work skip quiet
 * subtrees. Every widget holds a count of the busy widgets at or below it, and changes to
 * movement, timers, destruction or tree membership pass the difference up to the ancestors.
 * Advancing moves widgets and marks expired ones as destroyed; collecting then frees them. The
 * controls store their new value before they call their handlers.
 */
#include "engine/ui/widget.h"

#include <algorithm>

#include "engine/text/utf8.h"

namespace engine {

Widget::Widget(std::string name) : name_(std::move(name)) {}
Widget::~Widget() = default;

bool Widget::active_in_hierarchy() const {
  for (const Widget* w = this; w; w = w->parent_)
    if (!w->active_ || w->destroyed_) return false;
  return true;
}

Vec2 Widget::world_position() const {
  Vec2 p;
  for (const Widget* w = this; w; w = w->parent_) {
    p.x += w->local_position.x;
    p.y += w->local_position.y;
  }
  return p;
}

void Widget::add_busy(int n) {
  for (Widget* w = this; w; w = w->parent_) w->busy_ += n;
}

template <class F>
void Widget::change(F&& f) {
  const bool was = busy();
  f();
  // A widget counts once however many reasons it has to be busy: giving a velocity to one that
  // already has a destroy timer changes no count.
  if (busy() != was) add_busy(was ? -1 : 1);
}

void Widget::set_velocity(Vec2 v) {
  change([&] { velocity_ = v; });
}

void Widget::destroy() {
  change([&] { destroyed_ = true; });
}

void Widget::destroy_after(float seconds) {
  change([&] { destroy_timer_ = seconds; });
}

Widget& Widget::adopt(std::unique_ptr<Widget> child) {
  child->parent_ = this;
  // Takes in the count of the child's whole subtree: with 2 busy widgets in it, this widget and
  // each ancestor go up by 2.
  add_busy(child->busy_);
  children_.push_back(std::move(child));
  return *children_.back();
}

std::unique_ptr<Widget> Widget::detach(Widget* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Widget> out = std::move(*it);
  children_.erase(it);
  // The detached subtree keeps its own count, so adopting it elsewhere adds the same amount there.
  add_busy(-out->busy_);
  out->parent_ = nullptr;
  return out;
}

Widget::Widget(const Widget& o)
    : tag(o.tag),
      local_position(o.local_position),
      scale(o.scale),
      name_(o.name_),
      velocity_(o.velocity_),
      active_(o.active_) {
  // Neither the destroy timer nor the destroyed mark is copied, so a copy starts busy only if it
  // moves. Counts of copied children arrive when clone adopts them.
  busy_ = busy() ? 1 : 0;
}

std::unique_ptr<Widget> Widget::clone_self() const { return std::unique_ptr<Widget>(new Widget(*this)); }

std::unique_ptr<Widget> Widget::clone() const {
  auto w = clone_self();
  for (const auto& c : children_)
    if (!c->destroyed_) w->adopt(c->clone());
  return w;
}

// Removes marked widgets below this one, never this one itself, even if it is marked.
void Widget::collect_destroyed() {
  if (busy_ == 0) return;
  std::vector<std::unique_ptr<Widget>> gone;
  int removed = 0;
  auto kept = children_.begin();
  for (auto& c : children_) {
    if (c->destroyed_) {
      removed += c->busy_;
      c->parent_ = nullptr;  // what their destruction touches stays out of this tree's counts
      gone.push_back(std::move(c));
    } else {
      // Survivors close up in their old order: of A, x, B with x destroyed, B moves to second
      // place and the tail is erased.
      if (&*kept != &c) *kept = std::move(c);
      ++kept;
    }
  }
  children_.erase(kept, children_.end());
  add_busy(-removed);
  // Freed only after the child list and the counts are settled, so code run by a destructor meets
  // a consistent tree.
  gone.clear();
  for (auto& c : children_) c->collect_destroyed();
}

Widget* Widget::child(std::string_view name) const {
  for (const auto& c : children_)
    if (!c->destroyed_ && c->name_ == name) return c.get();
  return nullptr;
}

// An empty path gives this widget. Destroyed widgets are not found, but inactive ones are.
Widget* Widget::find(std::string_view path) const {
  const Widget* w = this;
  while (!path.empty() && w) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    w = w->child(part);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Widget*>(w);
}

void Widget::find_by_tag(std::string_view t, std::vector<Widget*>& out) {
  if (destroyed_) return;
  if (tag == t) out.push_back(this);
  for (auto& c : children_) c->find_by_tag(t, out);
}

std::string Widget::path() const {
  std::vector<const Widget*> chain;
  // The stage root (no parent) is not part of paths.
  for (const Widget* w = this; w && w->parent_; w = w->parent_) chain.push_back(w);
  std::string p;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!p.empty()) p += '/';
    p += (*it)->name_;
  }
  return p;
}

// Does not look at the active flag, so inactive widgets move and count down too.
void Widget::advance(float dt) {
  if (busy_ == 0) return;
  if (velocity_.x != 0 || velocity_.y != 0) {
    local_position.x += velocity_.x * dt;
    local_position.y += velocity_.y * dt;
  }
  if (destroy_timer_ >= 0) {
    destroy_timer_ -= dt;
    if (destroy_timer_ <= 0) {
      // No count changes here: the widget was busy through its timer and stays busy as a destroyed
      // one.
      destroy_timer_ = -1;
      destroyed_ = true;
    }
  }
  for (auto& c : children_) c->advance(dt);
}

std::string Button::label() const {
  std::vector<const Widget*> stack{this};
  while (!stack.empty()) {
    const Widget* w = stack.back();
    stack.pop_back();
    if (auto* t = dynamic_cast<const Text*>(w); t && t != static_cast<const Widget*>(this)) return t->text;
    // Pushed in reverse so the first child is popped first and the texts are met in tree order.
    for (auto it = w->children().rbegin(); it != w->children().rend(); ++it) stack.push_back(it->get());
  }
  return {};
}

Button& add_button(Widget& parent, const std::string& name, const std::string& label, std::function<void()> on_click) {
  auto& b = parent.add<Button>(name);
  b.add<Text>("Label").text = label;
  b.on_click = std::move(on_click);
  return b;
}

void Slider::set_value(float v) {
  v = std::clamp(v, min, max);
  // Compared after clamping: asking for 1.5 on a 0..1 slider that stands at 1 fires no handler.
  if (v == value) return;
  value = v;
  if (on_changed) on_changed(value);
}

void Toggle::set(bool on) {
  if (on == is_on) return;
  is_on = on;
  if (on_changed) on_changed(is_on);
}

void Dropdown::select(int index) {
  if (index < 0 || index >= static_cast<int>(options.size()) || index == value) return;
  value = index;
  if (on_changed) on_changed(value);
}

void InputField::type(std::string t) {
  // Typed text is kept well-formed and cut between characters, never inside one.
  t = utf8::repaired(t);
  if (character_limit > 0) t = std::string(utf8::prefix(t, character_limit));
  text = std::move(t);
  if (on_changed) on_changed(text);
  if (on_end_edit) on_end_edit(text);
}

}  // namespace engine
