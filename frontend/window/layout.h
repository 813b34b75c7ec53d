#pragma once
// Where every visible widget sits on the logical screen. The widget tree carries no
// sizes: the places come from the layout table in content (per path pattern: anchor,
// offset, size, how children flow, look), and widgets without an entry flow inside
// their parent, so a new panel shows up readable without any entry.
//
// The layout is pure arithmetic over the tree and a text measurer: the renderer draws
// from it, the window hit-tests clicks with it, and the tests check it.
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/ui/widget.h"

namespace engine {
class Content;
}

namespace frontend::window {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  bool intersects(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
  bool inside(const Rect& o) const { return x >= o.x - 0.5f && y >= o.y - 0.5f && x + w <= o.x + o.w + 0.5f && y + h <= o.y + o.h + 0.5f; }
  engine::Vec2 centre() const { return {x + w / 2, y + h / 2}; }
  Rect inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
  Rect clipped(const Rect& o) const;
};

// Text widths in logical pixels for a font size.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual float width(const std::string& utf8, int size) const = 0;
  virtual float line_height(int size) const = 0;
};

// One entry of the layout table.
struct Rule {
  std::string pattern;         // a widget path; '*' matches one name
  std::string anchor;          // tl t tr l c r bl b br fill; empty: flows in the parent
  engine::Vec2 pos;            // offset from the anchor, towards the inside
  engine::Vec2 size;           // 0: natural; up to 1: a share of the parent
  float max_height = 0;        // a natural height stops here (with scroll, the rest scrolls)
  std::string flow;            // how children flow: column row grid overlay world
  float gap = -1, pad = -1;    // -1: the defaults
  engine::Vec2 cell;           // grid cell size
  engine::Vec2 flow_from;      // flowing children begin this far into the box (beside placed ones)
  std::string style;           // the look: card bar modal chip object scene face fade none ...
  std::string align;           // text: left center right
  std::string scene;           // the scenery drawn behind an area root
  std::string sprite;          // a picture drawn for the widget when it names none
  std::string color;           // text colour override
  int font = 0;                // text size; 0: the default
  int z = 0;                   // order of top-level roots (low first)
  bool modal = false;          // dims what is below and takes every click
  bool hidden = false;         // not drawn (and not clickable)
  bool scroll = false;         // children beyond the box are clipped and scroll into view
  float world_scale = 100;     // world flow: logical pixels per world unit
  engine::Vec2 world_origin;   // world flow: where world (0,0) sits inside the box
  std::string target_tag;      // world flow: flying pieces head for the widget with this tag
  // A button whose own picture is one of these keys is drawn with that look instead of
  // the picture (tabs that the game marks as chosen by their picture).
  std::map<std::string, std::string> looks;
  // The look a button shows for its picture, or nullptr when the picture is drawn.
  const std::string* look_for(const std::string& sprite) const;
};

// One laid-out line of text: runs with their widths.
struct TextLine {
  struct Piece {
    std::string text;
    engine::Color color;
    int sprite = -1;
    float width = 0;
  };
  std::vector<Piece> pieces;
  float width = 0;
};

struct Box {
  engine::Widget* widget = nullptr;
  Rect rect;
  Rect clip;                 // what of it shows (scroll views, the screen)
  const Rule* rule = nullptr;  // nullptr: the fallback
  std::string style;
  int depth = 0;
  bool modal = false;
  bool in_button = false;    // a label or picture inside a button
  bool picture_as_look = false;  // a button whose own picture chose its look: not drawn
  bool picture_beside = false;   // a button too low for its picture above the label: it goes left
  // Texts:
  int font = 0;
  std::string align;
  Rect text_rect;            // where the lines go: the box less a leading icon
  std::vector<TextLine> lines;
  bool overflow = false;     // the text does not fit its box even at the smallest size
};

class Layout {
 public:
  // The screen the table is made for; other shapes get more room across or down.
  static constexpr float kWidth = 1280, kHeight = 720;
  // Shapes beyond these (width over height) are letterboxed.
  static constexpr float kNarrowest = 0.75f, kWidest = 2.4f;
  static constexpr int kBodyFont = 22, kMinFont = 12;

  // Reads the layout table (a JSON document). Throws engine::ContentError.
  explicit Layout(const nlohmann::json& table, std::string file = "window/layout.json");
  ~Layout();
  static std::unique_ptr<Layout> load(const engine::Content& content);

  // The logical screen for a window of that many pixels: 1280x720 grown across (wider
  // windows) or down (narrower ones) to the window's shape, so that every place of the
  // table fits and the anchored edges follow the window's.
  static engine::Vec2 logical_size(float pixels_w, float pixels_h);
  void set_screen(engine::Vec2 size) { screen_ = {0, 0, size.x, size.y}; }
  const Rect& screen() const { return screen_; }

  // Lays out the active tree under `stage`.
  void compute(engine::Widget& stage, const TextMeasure& measure);

  const std::vector<Box>& boxes() const { return boxes_; }
  const Box* box_of(const engine::Widget* w) const;
  // The widget a tap at (x, y) reaches: the topmost interactive widget there, or nullptr
  // (nothing, or a modal panel above takes the tap).
  engine::Widget* hit(float x, float y) const;
  // Scrolls the innermost scrolling panel under (x, y) by dy logical pixels (positive:
  // further down its content). False when there is none there.
  bool scroll_by(float x, float y, float dy);
  bool scrolls_at(float x, float y) const;
  // Buttons, toggles, sliders, dropdowns and input fields that are visible and usable.
  static bool interactive(const engine::Widget& w);

  const Rule* match(const std::string& path) const;
  // Wraps a rich text into lines no wider than `width` at `size`.
  // `broke_word` tells whether a word had to be cut between characters.
  static std::vector<TextLine> wrap(const std::string& text, engine::Color base, float width, int size,
                                    const TextMeasure& m, bool* broke_word = nullptr);

 private:
  struct Flying;
  engine::Vec2 measure(engine::Widget& w, const Rule* r, float avail_w, const TextMeasure& m) const;
  // Where an anchored widget sits inside its parent's content box.
  Rect anchored(engine::Widget& w, const Rule& r, const Rect& content, const TextMeasure& m) const;
  void place(engine::Widget& w, const Rule* r, Rect rect, Rect clip, int depth, bool in_button,
             const TextMeasure& m);
  void place_children(engine::Widget& w, const Rule* r, const Rect& rect, const Rect& clip, int depth,
                      bool in_button, const TextMeasure& m);
  void place_world(engine::Widget& w, const Rule* r, const Rect& content, const Rect& clip, int depth,
                   const TextMeasure& m);
  void fit_text(Box& b, const TextMeasure& m) const;
  engine::Vec2 fly(engine::Widget& piece, engine::Vec2 start, const Rule& r);
  void add_box(Box b);

  std::string file_;
  Rect screen_{0, 0, kWidth, kHeight};
  std::vector<Rule> rules_;
  std::map<std::string, const Rule*> exact_;   // patterns without wildcards
  // A button's texts without entries of their own take the button's text size.
  const Rule* font_rule(int font) const;
  mutable std::map<int, Rule> font_rules_;
  std::vector<Box> boxes_;
  std::map<const engine::Widget*, size_t> index_;
  std::map<const engine::Widget*, std::unique_ptr<Flying>> flying_;
  // Where each scrolling panel is: the renderer's own view state, not the game's.
  struct Scroll {
    float offset = 0, total = 0, view = 0;
  };
  std::map<const engine::Widget*, Scroll> scroll_;
};

// Every active widget below `root`, visible on screen: active in the hierarchy, not hidden.
bool visible(const Layout& layout, const engine::Widget& w);

}  // namespace frontend::window
