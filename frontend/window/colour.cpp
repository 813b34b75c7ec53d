/*
 * Reads colours through the shared markup reader and takes the alpha of a nine-character #rrggbbaa
 * text itself: a final 80 gives 128/255, about 0.5.
 */
#include "frontend/window/colour.h"

#include <charconv>

namespace frontend::window {

std::optional<engine::Color> colour(std::string_view text) {
  auto c = rich_text::colour_named(text);
  if (!c) return std::nullopt;
  engine::Color out = to_color(*c);
  if (text.size() == 9 && text[0] == '#') {
    int a = 255;
    std::from_chars(text.data() + 7, text.data() + 9, a, 16);
    out.a = a / 255.0f;
  }
  return out;
}

engine::Color colour_or(std::string_view text, engine::Color fallback) { return colour(text).value_or(fallback); }

}  // namespace frontend::window
