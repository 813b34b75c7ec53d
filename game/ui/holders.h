#pragma once
// Plain holders of the references of repeated interface pieces: a pop-up made from a
// template, a row of the quest tracker, a row of required items on an upgrade page.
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

struct Tracker {
  engine::Widget* m_Root = nullptr;
  engine::Text* m_LV = nullptr;     // the goal's level
  engine::Text* m_Des = nullptr;    // what to do
  engine::Text* m_Local = nullptr;  // the progress
};

struct ControlTabUpdateGameObject {
  engine::Widget* m_Root = nullptr;
  engine::Image* m_Image = nullptr;
  engine::Text* m_NameText = nullptr;
  engine::Text* m_Amount = nullptr;  // held and required
  engine::Image* m_CheckList = nullptr;
};

}  // namespace game
