#pragma once
// What a button shows, for every renderer: its label (the first text inside it) and then
// its other shown texts, such as a bottle's count or a slot's amount and price.
#include <string>
#include <vector>

namespace engine {
class Button;
}

namespace frontend {

struct ShownText {
  std::string name;  // the text widget's name ("Count", "Amount")
  std::string text;  // as stored, markup included
};

// The label first (even when empty), then the other non-empty texts of active widgets.
std::vector<ShownText> button_texts(const engine::Button& button);

}  // namespace frontend
