#include "engine/ui/widget.h"

#include <algorithm>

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

Widget& Widget::adopt(std::unique_ptr<Widget> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  return *children_.back();
}

std::unique_ptr<Widget> Widget::detach(Widget* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Widget> out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  return out;
}

Widget::Widget(const Widget& o)
    : tag(o.tag),
      local_position(o.local_position),
      velocity(o.velocity),
      scale(o.scale),
      name_(o.name_),
      active_(o.active_) {}

std::unique_ptr<Widget> Widget::clone_self() const { return std::unique_ptr<Widget>(new Widget(*this)); }

std::unique_ptr<Widget> Widget::clone() const {
  auto w = clone_self();
  for (const auto& c : children_)
    if (!c->destroyed_) w->adopt(c->clone());
  return w;
}

void Widget::collect_destroyed() {
  std::erase_if(children_, [](const auto& c) { return c->destroyed_; });
  for (auto& c : children_) c->collect_destroyed();
}

Widget* Widget::child(std::string_view name) const {
  for (const auto& c : children_)
    if (!c->destroyed_ && c->name_ == name) return c.get();
  return nullptr;
}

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

void Widget::advance(float dt) {
  if (velocity.x != 0 || velocity.y != 0) {
    local_position.x += velocity.x * dt;
    local_position.y += velocity.y * dt;
  }
  if (destroy_timer_ >= 0) {
    destroy_timer_ -= dt;
    if (destroy_timer_ <= 0) {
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
  if (character_limit > 0 && t.size() > character_limit) t.resize(character_limit);
  text = std::move(t);
  if (on_changed) on_changed(text);
  if (on_end_edit) on_end_edit(text);
}

}  // namespace engine
