#pragma once
// What the terminal shows, built from the widget tree without curses so that it can be
// tested: a status line (clock, energy, currencies, area) and the visible widgets as rows
// a player reads (texts with their colours, buttons in brackets with their counts and a
// number to tap them by, bars, input fields). No paths, no developer names.
#include <optional>
#include <string>
#include <vector>

#include "frontend/rich_text.h"

namespace engine {
class Engine;
}

namespace frontend::terminal {

enum class Style { Plain, Button, Disabled, Input, Status };

struct Span {
  std::string text;
  std::optional<rich_text::Colour> colour;
  Style style = Style::Plain;
  friend bool operator==(const Span&, const Span&) = default;
};

// One row of spans; the renderer wraps it at the screen's width.
struct Row {
  int indent = 0;
  std::vector<Span> spans;
};

struct Screen {
  Row status;
  std::vector<Row> body;
  // The usable buttons, toggles and input fields shown, by path: the number drawn before one
  // is its position + 1; typing that number taps it, or with a text after it fills the field.
  std::vector<std::string> buttons;
};

Screen build_screen(engine::Engine& engine);

// A row as plain text (spans joined, indent as two spaces a step).
std::string text_of(const Row& row);

// The lines of at most `width` columns a row takes, each a list of spans (indent not
// included). Texts break between words, a word wider than a line inside it; a button or a
// field moves to the next line whole when it fits on one.
std::vector<std::vector<Span>> wrap(const Row& row, size_t width);

// The width of a UTF-8 text in terminal columns (one a character).
size_t columns(const std::string& text);

}  // namespace frontend::terminal
