#pragma once
// The markup of the game's texts, read the same way by every renderer: `<color=red>`,
// `<color=#rrggbb>` ... `</color>` (nested), `<sprite=N>` (an icon of the text's sprite
// sheet), `<br>` and newlines (line breaks). Style tags (`<b>`, `<i>`, `<u>`, `<size=N>`)
// are read and dropped; anything else between angle brackets is plain text, so "a < b"
// stays as written.
//
//   for (const auto& run : rich_text::parse(text)) ...   // draw each run in its colour
//   rich_text::plain(text, sprite_name)                  // one line of plain text
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Strings;
}

namespace frontend::rich_text {

struct Colour {
  uint8_t r = 255, g = 255, b = 255;
  friend bool operator==(const Colour&, const Colour&) = default;
};

struct Run {
  enum class Kind { Text, Sprite, LineBreak };
  Kind kind = Kind::Text;
  std::string text;              // Text: the characters
  std::optional<Colour> colour;  // Text: the innermost colour in force, none for the default
  int sprite = -1;               // Sprite: its index
  friend bool operator==(const Run&, const Run&) = default;
};

// The runs of a text in order; adjacent characters of one colour make one run.
std::vector<Run> parse(std::string_view text);

// A colour by name ("red", "green", ...) or as #rgb / #rrggbb / #rrggbbaa.
std::optional<Colour> colour_named(std::string_view name);

// What a sprite shows as words ("Receh"); empty draws nothing.
using SpriteName = std::function<std::string(int sprite)>;

// Sprite names from the locale table "RichText" ("sprite0": "Receh"); none for the others.
SpriteName sprite_names(const engine::Strings& strings);

// The text without markup: sprites as their names, line breaks as `line_break`.
std::string plain(std::string_view text, const SpriteName& sprite_name, std::string_view line_break = " ");

}  // namespace frontend::rich_text
