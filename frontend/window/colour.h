#pragma once
// Colours of the window's tables (names and #rrggbb[aa], read by the shared markup
// reader) as drawing colours, with the alpha the tables may give.
#include <optional>
#include <string_view>

#include "engine/ui/widget.h"
#include "frontend/rich_text.h"

namespace frontend::window {

std::optional<engine::Color> colour(std::string_view text);
engine::Color colour_or(std::string_view text, engine::Color fallback);
inline engine::Color to_color(const rich_text::Colour& c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1}; }

}  // namespace frontend::window
