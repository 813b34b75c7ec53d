/*
 * Turns the engine's widget tree into text for a terminal: a status row, body rows of styled
 * spans, and the paths of the widgets that can be tapped by number. `build_screen` has a `Builder`
 * walk the stage depth first, gathering neighbours into one open row that is flushed when the
 * indent changes or a panel begins or ends. Numbers are handed out during that walk, so the button
 * list is complete just after the body is built. `wrap` then breaks a row to a width, measuring
 * with `columns`, and `text_of` gives it as one plain string.
 */
#include "frontend/terminal/screen.h"

#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/media/skeleton.h"
#include "frontend/button_texts.h"

namespace frontend::terminal {

namespace {

// Deeper levels share this indent, so nested panels do not push text off a narrow terminal.
constexpr int kMaxIndent = 3;

// Widgets the status line already shows, or that only developers read.
bool shown_in_status(const engine::Widget& w) {
  const std::string p = w.path();
  return p == "UI/Main/MoneyBar" || p == "UI/Main/Energy/Figure" || p == "UI/Main/Energy/Unlimited" ||
         p == "UI/Main/Version" || p == "Register/Version";
}

std::string two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// A path that finds nothing may be passed straight in: the cast of a null pointer is null, and the
// result is the same empty string as for a hidden text.
std::string shown_text(const engine::Widget* w) {
  auto* t = dynamic_cast<const engine::Text*>(w);
  return t && t->active_in_hierarchy() ? t->text : std::string();
}

// Good for one screen: `body` and `buttons` move their results out, and `buttons` must follow
// `body`, which fills it.
class Builder {
 public:
  explicit Builder(engine::Engine& e) : engine_(e), sprites_(rich_text::sprite_names(e.strings())) {}

  Row status() {
    Row r;
    const auto c = engine::civil(engine_.clock().now());
    add(r, two(c.hour) + ":" + two(c.minute) + ":" + two(c.second), Style::Status);
    engine::Widget& stage = engine_.stage();
    const engine::Widget* main = stage.find("UI/Main");
    // Without the main panel on show the row holds just the clock.
    if (!main || !main->active_in_hierarchy()) return r;
    // The unlimited text, when visible, takes the place of the energy figure.
    const std::string unlimited = shown_text(stage.find("UI/Main/Energy/Unlimited"));
    const std::string energy = unlimited.empty() ? shown_text(stage.find("UI/Main/Energy/Figure")) : unlimited;
    if (!energy.empty()) add(r, "  " + word("Energy") + " " + energy, Style::Status);
    for (const char* money : {"Receh", "Rupy", "Ananas"}) {
      const std::string v = shown_text(stage.find(std::string("UI/Main/MoneyBar/") + money));
      if (!v.empty()) add(r, "  " + word(money) + " " + v, Style::Status);
    }
    // An area is recognised by having a label: a top-level widget counts when the "Terminal"
    // strings hold "Area" plus its name.
    for (const auto& child : stage.children())
      if (child->active() && !child->destroyed() && engine_.strings().has("Terminal", "Area" + child->name()))
        add(r, "  · " + word("Area" + child->name()), Style::Status);
    return r;
  }

  std::vector<Row> body() {
    for (const auto& c : engine_.stage().children()) walk(*c, 0);
    // The last row is still open when the walk ends and would be lost without this.
    flush();
    return std::move(rows_);
  }
  std::vector<std::string> buttons() { return std::move(buttons_); }

 private:
  std::string word(const std::string& key) const { return engine_.strings().get("Terminal", key); }

  static void add(Row& r, std::string text, Style s, std::optional<rich_text::Colour> colour = std::nullopt) {
    r.spans.push_back({std::move(text), colour, s});
  }

  // Starts a new row when the depth changes, so siblings share a row.
  Row& row_at(int depth) {
    const int indent = std::min(depth, kMaxIndent);
    if (!open_ || current_.indent != indent) {
      flush();
      current_.indent = indent;
      open_ = true;
    }
    // Separates this item from the one before it on a shared row.
    if (!current_.spans.empty()) add(current_, "  ", Style::Plain);
    return current_;
  }
  void flush() {
    // A row that was opened but got no spans is dropped, so empty lines do not reach the screen.
    if (open_ && !current_.spans.empty()) rows_.push_back(std::move(current_));
    current_ = {};
    open_ = false;
  }

  void rich(int depth, const std::string& text, Style style) {
    Row* r = &row_at(depth);
    for (const auto& run : rich_text::parse(text)) {
      if (run.kind == rich_text::Run::Kind::LineBreak) {
        flush();
        // The flush closed the row and cleared its indent, so a new one must be opened before more
        // text is added. Two breaks in a row leave no blank line.
        r = &row_at(depth);
      } else if (run.kind == rich_text::Run::Kind::Sprite) {
        // A sprite is shown by its name; one without a name is left out.
        if (std::string name = sprites_(run.sprite); !name.empty()) add(*r, name, style);
      } else {
        add(*r, run.text, style, run.colour);
      }
    }
  }

  // Joins the button's texts with spaces inside brackets. The third usable widget with the text
  // "Sell" reads 3[Sell]; when unusable it reads [Sell].
  void button(int depth, const engine::Button& b) {
    const Style style = b.usable ? Style::Button : Style::Disabled;
    std::string inner;
    for (const auto& t : button_texts(b)) inner += (inner.empty() ? "" : " ") + rich_text::plain(t.text, sprites_);
    add(row_at(depth), number(b, b.usable) + "[" + inner + "]", style);
  }

  // The number a usable widget is tapped by, counted in the order drawn; none when unusable.
  std::string number(const engine::Widget& w, bool usable) {
    if (!usable) return {};
    // The number is the list's size after adding, so number n stands for the path at index n - 1.
    buttons_.push_back(w.path());
    return std::to_string(buttons_.size());
  }

  static std::string bar(float fraction) {
    // Ten cells, rounded to the nearest with halves going up: 0.25 gives 2.5, so 3 cells,
    // [###-------]. Clamping keeps both repeat counts from going negative.
    const int n = static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 10));
    return "[" + std::string(n, '#') + std::string(10 - n, '-') + "]";
  }

  bool inside_button(const engine::Widget& w) const {
    for (const engine::Widget* p = w.parent(); p; p = p->parent())
      if (dynamic_cast<const engine::Button*>(p)) return true;
    return false;
  }

  // The first matching branch wins, so a class derived from another one tested here must be tested
  // before it.
  void widget(const engine::Widget& w, int depth) {
    using namespace engine;
    if (auto* b = dynamic_cast<const Button*>(&w)) {
      button(depth, *b);
    } else if (auto* t = dynamic_cast<const Text*>(&w)) {
      if (!t->text.empty() && !inside_button(w)) rich(depth, t->text, Style::Plain);
    } else if (auto* tg = dynamic_cast<const Toggle*>(&w)) {
      add(row_at(depth), number(*tg, tg->usable) + (tg->is_on ? "[x]" : "[ ]"), tg->usable ? Style::Button : Style::Disabled);
    } else if (auto* s = dynamic_cast<const Slider*>(&w)) {
      // A slider with no range shows an empty bar instead of dividing by zero. Value 5 in 0 to 20
      // gives 0.25.
      add(row_at(depth), bar(s->max > s->min ? (s->value - s->min) / (s->max - s->min) : 0), Style::Plain);
    } else if (auto* in = dynamic_cast<const InputField*>(&w)) {
      add(row_at(depth), number(*in, in->usable) + "[" + (in->text.empty() ? "________" : in->text) + "]",
          in->usable ? Style::Input : Style::Disabled);
    } else if (auto* d = dynamic_cast<const Dropdown*>(&w)) {
      // An index outside the options draws nothing. A dropdown gets no number, so it cannot be
      // tapped by one.
      if (d->value >= 0 && d->value < static_cast<int>(d->options.size()))
        add(row_at(depth), "<" + d->options[d->value] + ">", Style::Button);
    } else if (dynamic_cast<const Skeleton*>(&w)) {
      // figures are art: nothing to read
    } else if (auto* img = dynamic_cast<const Image*>(&w)) {
      // An image filled completely counts as art; one filled in part is read as a gauge.
      if (img->fill < 1 && !inside_button(w)) add(row_at(depth), bar(img->fill), Style::Plain);
    }
  }

  void walk(const engine::Widget& w, int depth) {
    // Returning here leaves out the whole subtree, so the money bar's texts do not show up again
    // in the body.
    if (!w.active() || w.destroyed() || shown_in_status(w)) return;
    widget(w, depth);
    if (dynamic_cast<const engine::Button*>(&w)) return;  // its texts are on its label
    const bool panel = dynamic_cast<const engine::Panel*>(&w) != nullptr;
    // Flushing before and after keeps a panel's content off its neighbours' rows, even where the
    // indent limit gives both the same indent.
    if (panel) flush();
    for (const auto& c : w.children()) walk(*c, panel ? depth + 1 : depth);
    if (panel) flush();
  }

  engine::Engine& engine_;
  rich_text::SpriteName sprites_;
  std::vector<Row> rows_;
  std::vector<std::string> buttons_;
  Row current_;
  bool open_ = false;
};

// The pieces a span may break into: words with their following spaces, and a word wider
// than `width` cut into pieces of that width.
std::vector<std::string> pieces(const std::string& text, size_t width) {
  std::vector<std::string> out;
  std::string cur;
  size_t cols = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool starts_char = (c & 0xC0) != 0x80;
    // Cuts just before a new character, so the bytes of one UTF-8 character stay together. At
    // width 4, "abcdef gh" becomes "abcd", "ef " and "gh".
    if (starts_char && cols >= width) {
      out.push_back(std::move(cur));
      cur.clear();
      cols = 0;
    }
    cur += text[i];
    cols += starts_char ? 1 : 0;
    // Breaks after the last space of a run, so the spaces stay with the word before them.
    if (c == ' ' && (i + 1 == text.size() || text[i + 1] != ' ')) {
      out.push_back(std::move(cur));
      cur.clear();
      cols = 0;
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

}  // namespace

Screen build_screen(engine::Engine& engine) {
  Builder b(engine);
  Screen s;
  s.status = b.status();
  s.body = b.body();
  s.buttons = b.buttons();
  return s;
}

std::string text_of(const Row& row) {
  // Two spaces for each indent level, the same measure `wrap` takes off the width.
  std::string s(static_cast<size_t>(row.indent) * 2, ' ');
  for (const auto& span : row.spans) s += span.text;
  return s;
}

// The lines come back without the indent, which the caller has to draw. An empty row still gives
// one empty line.
std::vector<std::vector<Span>> wrap(const Row& row, size_t width) {
  std::vector<std::vector<Span>> lines(1);
  const size_t indent = static_cast<size_t>(row.indent) * 2;
  // At width 20 an indent of 3 leaves 14 columns. At width 12 the minimum of 8 applies, and the
  // line with its indent is then wider than asked.
  const size_t room = width > indent + 8 ? width - indent : 8;
  size_t used = 0;
  for (const Span& s : row.spans) {
    // A button or a field moves to the next line whole when it fits on one.
    const bool whole = s.style != Style::Plain && columns(s.text) <= room;
    for (std::string& piece : whole ? std::vector<std::string>{s.text} : pieces(s.text, room)) {
      const size_t n = columns(piece);
      // No piece is wider than `room`, so it fits on a fresh line; the check on `used` avoids an
      // empty line before the first piece.
      if (used + n > room && used > 0) {
        lines.emplace_back();
        used = 0;
        // Spaces that would open the new line are dropped. With room for 8, "continue on" splits
        // into "continue", " " and "on", and the second line starts with "on".
        if (piece.find_first_not_of(' ') == std::string::npos) continue;
      }
      lines.back().push_back({std::move(piece), s.colour, s.style});
      used += n;
    }
  }
  return lines;
}

// Counts UTF-8 characters by skipping continuation bytes: "  · " has 5 bytes and 4 columns. A
// character that the terminal draws two cells wide still counts as one.
size_t columns(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

}  // namespace frontend::terminal
