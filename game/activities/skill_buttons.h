#pragma once
// The skill button (with its cooldown fill and text) and the skill-info button and tab
// that every gathering area shows.
#include <functional>
#include <string>

namespace engine {
class Strings;
class Widget;
class Button;
class Image;
class Text;
class Panel;
}  // namespace engine

namespace game {

class Activity_Manager;

struct SkillButtons {
  engine::Button* skill = nullptr;  // hidden until the area shows it
  engine::Image* fill = nullptr;
  engine::Text* cooldown = nullptr;
  engine::Panel* info_tab = nullptr;  // hidden
  engine::Text* info_text = nullptr;
};

// `use_skill` receives the id of the first skill of the area's activity `manager` when the
// skill button is tapped; `open_info` runs on the info button.
SkillButtons build_skill_buttons(const engine::Strings& strings, engine::Widget& root, const Activity_Manager& manager,
                                 std::function<void(const std::string&)> use_skill, std::function<void()> open_info);

}  // namespace game
