#pragma once
// The retained widget tree: the engine's object hierarchy. Interface panels and the
// objects of an area (rocks, crops, flying icons) are widgets alike. The game changes
// the tree; renderers only read it and feed input back. A widget's path is the names
// from the top-level root down, joined by '/', e.g. "UI/Map/Mining".
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

class Widget {
 public:
  explicit Widget(std::string name = {});
  virtual ~Widget();
  Widget& operator=(const Widget&) = delete;

  virtual std::string_view kind() const { return "Widget"; }

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }

  std::string tag;          // objects are found by tag ("hide", "idrop", ...)
  Vec2 local_position;      // relative to the parent
  Vec2 scale{1, 1};

  // Moved by the stage each frame (flying icons).
  Vec2 velocity() const { return velocity_; }
  void set_velocity(Vec2 v);

  bool active() const { return active_; }
  void set_active(bool a) { active_ = a; }
  // Active and every ancestor active.
  bool active_in_hierarchy() const;
  Vec2 world_position() const;

  Widget* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Widget>>& children() const { return children_; }

  // Adds a child and returns it.
  template <class T, class... A>
  T& add(A&&... args) {
    auto w = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *w;
    adopt(std::move(w));
    return ref;
  }
  Widget& adopt(std::unique_ptr<Widget> child);
  std::unique_ptr<Widget> detach(Widget* child);

  // A deep copy (the engine's "instantiate"): same kind, fields and children.
  std::unique_ptr<Widget> clone() const;

  // Marks the widget for removal; the stage removes it at the end of the frame.
  void destroy();
  bool destroyed() const { return destroyed_; }
  // Removes destroyed descendants now.
  void collect_destroyed();
  // Destroys the widget after the given game seconds (counted down by the stage).
  void destroy_after(float seconds);

  // The descendant at a relative path ("Map/Mining"), or nullptr.
  Widget* find(std::string_view path) const;
  template <class T>
  T* find_as(std::string_view path) const {
    return dynamic_cast<T*>(find(path));
  }
  // First child with this name.
  Widget* child(std::string_view name) const;
  // Every descendant (and this one) whose tag equals `tag`.
  void find_by_tag(std::string_view tag, std::vector<Widget*>& out);
  // Full path from the top-level root.
  std::string path() const;

  // Advances velocity moves and destroy timers of the subtree.
  void advance(float dt);
  // Widgets of the subtree (this one included) that move, count down or wait for removal:
  // advance and collect_destroyed only descend where this is not zero.
  int busy_count() const { return busy_; }

 protected:
  // Copies the widget's own fields, not its place in the tree: no parent, no children
  // (clone() copies those), not destroyed.
  Widget(const Widget& other);
  // A copy of this widget alone, of the same kind.
  virtual std::unique_ptr<Widget> clone_self() const;

 private:
  bool busy() const { return velocity_.x != 0 || velocity_.y != 0 || destroy_timer_ >= 0 || destroyed_; }
  // Runs a change of this widget's own state and keeps the busy counts up the tree.
  template <class F>
  void change(F&& f);
  void add_busy(int n);  // to this widget and every ancestor

  std::string name_;
  Vec2 velocity_;
  int busy_ = 0;
  bool active_ = true;
  bool destroyed_ = false;
  float destroy_timer_ = -1;
  Widget* parent_ = nullptr;
  std::vector<std::unique_ptr<Widget>> children_;
};

// Helper for subclasses: clone_self copies the derived widget with its copy constructor.
template <class Derived, class Base = Widget>
class WidgetOf : public Base {
 public:
  using Base::Base;

 protected:
  WidgetOf(const WidgetOf&) = default;
  std::unique_ptr<Widget> clone_self() const override {
    return std::unique_ptr<Widget>(new Derived(static_cast<const Derived&>(*this)));
  }
};

class Panel : public WidgetOf<Panel> {
 public:
  using WidgetOf::WidgetOf;
  std::string_view kind() const override { return "Panel"; }
};

// A text element. A localised text names a table and key and holds named arguments;
// the text service fills `text` from them (refresh through engine::Strings).
class Text : public WidgetOf<Text> {
 public:
  using WidgetOf::WidgetOf;
  std::string_view kind() const override { return "Text"; }
  std::string text;
  Color color;
  std::string table, key;                    // empty table: a plain text
  std::map<std::string, std::string> args;   // named placeholders
  // Placeholders whose argument is itself a key of another table (placeholder -> table):
  // filled with that entry in the current language, so they follow a change of language too.
  std::map<std::string, std::string> arg_tables;
  bool localized() const { return !table.empty(); }
};

class Image : public WidgetOf<Image> {
 public:
  using WidgetOf::WidgetOf;
  std::string_view kind() const override { return "Image"; }
  std::string sprite;
  Color color;
  float fill = 1;  // fill amount 0..1 (bars)
};

class Button : public WidgetOf<Button> {
 public:
  using WidgetOf::WidgetOf;
  std::string_view kind() const override { return "Button"; }
  bool usable = true;  // interactable
  std::function<void()> on_click;
  std::string sprite;
  // The label shown for the button: the text of its first Text descendant.
  std::string label() const;
  void click() {
    if (usable && on_click) {
      auto f = on_click;  // the handler may replace or destroy the button
      f();
    }
  }
};

class Slider : public WidgetOf<Slider> {
 public:
  using WidgetOf::WidgetOf;
  std::string_view kind() const override { return "Slider"; }
  float value = 0, min = 0, max = 1;
  bool usable = true;
  std::function<void(float)> on_changed;
  void set_value(float v);
};

class Toggle : public WidgetOf<Toggle> {
 public:
  using WidgetOf::WidgetOf;
  std::string_view kind() const override { return "Toggle"; }
  bool is_on = false;
  bool usable = true;
  std::function<void(bool)> on_changed;
  void set(bool on);
};

class Dropdown : public WidgetOf<Dropdown> {
 public:
  using WidgetOf::WidgetOf;
  std::string_view kind() const override { return "Dropdown"; }
  std::vector<std::string> options;
  int value = 0;
  bool usable = true;
  std::function<void(int)> on_changed;
  void select(int index);
};

class InputField : public WidgetOf<InputField> {
 public:
  using WidgetOf::WidgetOf;
  std::string_view kind() const override { return "InputField"; }
  std::string text;
  size_t character_limit = 0;  // in characters (not bytes); 0: no limit
  bool usable = true;
  bool masked = false;  // a password: renderers show dots, never the text
  std::function<void(const std::string&)> on_changed;
  std::function<void(const std::string&)> on_end_edit;
  // Sets the text as typing does (limit applied), then fires the change and end-edit handlers.
  void type(std::string t);
};

class ScrollView : public WidgetOf<ScrollView> {
 public:
  using WidgetOf::WidgetOf;
  std::string_view kind() const override { return "ScrollView"; }
  float position = 1;  // normalised vertical position, 1 = top
};

// Records what the game asks of an animation controller.
class Animator : public WidgetOf<Animator> {
 public:
  using WidgetOf::WidgetOf;
  std::string_view kind() const override { return "Animator"; }
  std::vector<std::string> triggers;  // every trigger fired, in order
  std::map<std::string, bool> bools;
  std::map<std::string, int> ints;
  std::string state;                  // the state last played
  void set_trigger(const std::string& t) { triggers.push_back(t); }
  void play(const std::string& s) { state = s; }
};

// A button with a text label child named "Label" (what renderers show for the button).
Button& add_button(Widget& parent, const std::string& name, const std::string& label,
                   std::function<void()> on_click = nullptr);

}  // namespace engine
