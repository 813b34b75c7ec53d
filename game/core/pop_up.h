#pragma once
// The references of a pop-up made from a template.
namespace engine {
class Image;
class Text;
class Widget;
}  // namespace engine

namespace game {

struct PopUp {
  engine::Widget* m_Root = nullptr;
  engine::Text* m_Text = nullptr;   // its first text
  engine::Image* m_Icon = nullptr;  // its first picture
  // The pieces of a pop-up made from a template (null where the template has none).
  static PopUp of(engine::Widget& p_Root);
};

}  // namespace game
