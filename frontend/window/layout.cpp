/*
 * Turns the widget tree into a flat list of boxes, guided by rules that a JSON table assigns to
 * widget paths. compute() places the roots; place() records a box and place_children() arranges
 * what is inside it, asking measure() for the sizes. Parents are recorded before their children,
 * so the list runs from bottom to top and hit() and scroll_by() search it backwards. Scroll
 * offsets and flight states outlive a pass as long as their widget still gets a box, and lookups
 * answer for the last compute().
 */
#include "frontend/window/layout.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/media/skeleton.h"
#include "frontend/rich_text.h"
#include "frontend/window/colour.h"

namespace frontend::window {

namespace {

constexpr float kGap = 10, kPad = 16;
constexpr float kButtonH = 52, kButtonMinW = 120, kIcon = 48, kBarH = 18, kFieldH = 48;
constexpr float kFigure = 180, kCardW = 720;

// A missing key gives the default vector; an entry with fewer than two numbers throws, which the
// constructor reports with the pattern.
engine::Vec2 read_vec(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) return {};
  return {it->at(0).get<float>(), it->at(1).get<float>()};
}

Rule read_rule(const std::string& pattern, const nlohmann::json& j) {
  Rule r;
  r.pattern = pattern;
  r.anchor = j.value("anchor", "");
  r.pos = read_vec(j, "pos");
  r.size = read_vec(j, "size");
  r.max_height = j.value("max_height", 0.0f);
  r.flow = j.value("flow", "");
  // -1 stands for "not given", because 0 is a valid gap or padding; the layout tests for >= 0.
  r.gap = j.value("gap", -1.0f);
  r.pad = j.value("pad", -1.0f);
  r.cell = read_vec(j, "cell");
  r.flow_from = read_vec(j, "flow_from");
  r.style = j.value("style", "");
  r.align = j.value("align", "");
  r.scene = j.value("scene", "");
  r.sprite = j.value("sprite", "");
  r.color = j.value("color", "");
  r.font = j.value("font", 0);
  r.z = j.value("z", 0);
  r.modal = j.value("modal", false);
  r.hidden = j.value("hidden", false);
  r.scroll = j.value("scroll", false);
  r.world_scale = j.value("world_scale", 100.0f);
  r.world_origin = read_vec(j, "world_origin");
  r.target_tag = j.value("target", "");
  r.looks = j.value("looks", std::map<std::string, std::string>{});
  return r;
}

bool segment_match(std::string_view pattern, std::string_view path) {
  while (true) {
    size_t ps = pattern.find('/'), ss = path.find('/');
    std::string_view p = pattern.substr(0, ps), s = path.substr(0, ss);
    if (p != "*" && p != s) return false;
    if (ps == std::string_view::npos || ss == std::string_view::npos) return ps == ss;
    pattern.remove_prefix(ps + 1);
    path.remove_prefix(ss + 1);
  }
}

int wildcards(const std::string& p) { return static_cast<int>(std::count(p.begin(), p.end(), '*')); }

// Looks that draw a frame, so their content keeps a margin from it.
bool framed(const Rule* r) {
  if (!r || r->style.empty()) return false;
  const std::string& s = r->style;
  return s != "none" && s != "scene" && s != "object" && s != "fade" && s != "face";
}

bool is_container(const engine::Widget& w) {
  auto k = w.kind();
  return k == "Panel" || k == "Widget" || k == "ScrollView";
}

// Values above 0 up to 1 are a fraction of the whole, larger ones are pixels: 0.5 of 800 is 400,
// and 300 stays 300.
float share(float v, float whole) { return v > 0 && v <= 1 ? v * whole : v; }

// The first active text child is the label; a button's other texts are treated as small lines.
const engine::Text* label_of(const engine::Widget& w) {
  for (const auto& c : w.children())
    if (auto* t = dynamic_cast<const engine::Text*>(c.get()); t && c->active()) return t;
  return nullptr;
}

// Words of a label for measuring: markup dropped, sprites as nothing.
std::string plain(const std::string& text) {
  return rich_text::plain(text, [](int) { return std::string(); }, " ");
}

// The next UTF-8 character's length at s[i].
size_t utf8_len(const std::string& s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  // A byte that cannot lead a character counts as one, so a caller's loop moves on whatever the
  // input.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return std::min(n, s.size() - i);
}

// A button's own picture, drawn above its label (not when the picture only picks a look).
bool shows_picture(const engine::Button& b, const Rule* r) { return !b.sprite.empty() && !(r && r->look_for(b.sprite)); }

// A button's own picture goes beside its label when the button is too low for both.
bool picture_beside(const engine::Button& b, const Rule* r, const Rect& rect) {
  // The limit is 88: a button at its natural 52 + 48 = 100 has the picture above the label, one
  // fixed at 60 has it beside.
  return shows_picture(b, r) && rect.h < kIcon + 40;
}

}  // namespace

const std::string* Rule::look_for(const std::string& sprite) const {
  auto it = looks.find(sprite);
  return it == looks.end() ? nullptr : &it->second;
}

Rect Rect::clipped(const Rect& o) const {
  float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  // Rectangles that do not overlap give a size of 0, not a negative one.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// A piece flying to a target: where it started on screen and how far it had to go.
struct Layout::Flying {
  engine::Vec2 start_world, start_screen, homing_from;
  // Negative until homing begins; homing_from is set at the same moment.
  float homing_distance = -1;
};

Layout::Layout(const nlohmann::json& table, std::string file) : file_(std::move(file)) {
  if (!table.is_object() || !table.contains("widgets") || !table["widgets"].is_object())
    throw engine::ContentError(file_, "", "needs an object \"widgets\" of path patterns");
  rules_.reserve(table["widgets"].size());
  // nlohmann::json iterates an object's keys in sorted order, so among patterns with equally many
  // wildcards the order in the file does not decide; the alphabetical one does.
  for (const auto& [pattern, entry] : table["widgets"].items()) {
    try {
      rules_.push_back(read_rule(pattern, entry));
    } catch (const nlohmann::json::exception& e) {
      throw engine::ContentError(file_, pattern, e.what());
    }
  }
  // Fewer wildcards first: the most specific pattern wins.
  std::stable_sort(rules_.begin(), rules_.end(),
                   [](const Rule& a, const Rule& b) { return wildcards(a.pattern) < wildcards(b.pattern); });
  // The map points into rules_, so it can be filled only after the sort, and rules_ must not
  // change afterwards.
  for (const auto& r : rules_)
    if (wildcards(r.pattern) == 0) exact_[r.pattern] = &r;
}

Layout::~Layout() = default;

std::unique_ptr<Layout> Layout::load(const engine::Content& content) {
  return std::make_unique<Layout>(content.load("window/layout.json"));
}

// Returns null when no rule fits, which callers treat as default looks and flow. The pointer stays
// valid as long as the layout, so boxes may keep it.
const Rule* Layout::match(const std::string& path) const {
  if (auto it = exact_.find(path); it != exact_.end()) return it->second;
  for (const auto& r : rules_)
    if (wildcards(r.pattern) > 0 && segment_match(r.pattern, path)) return &r;
  return nullptr;
}

bool Layout::interactive(const engine::Widget& w) {
  if (auto* b = dynamic_cast<const engine::Button*>(&w)) return b->usable;
  if (auto* t = dynamic_cast<const engine::Toggle*>(&w)) return t->usable;
  // A slider without a change handler only displays a value, so taps pass through it.
  if (auto* s = dynamic_cast<const engine::Slider*>(&w)) return s->usable && s->on_changed != nullptr;
  if (auto* d = dynamic_cast<const engine::Dropdown*>(&w)) return d->usable;
  if (auto* f = dynamic_cast<const engine::InputField*>(&w)) return f->usable;
  return false;
}

namespace {

// Fills lines no wider than a width, piece by piece.
class LineFiller {
 public:
  // Starts with one empty line, so out_.back() is valid from the first piece on.
  LineFiller(float width, std::vector<TextLine>& out) : width_(width), out_(out) { out_.emplace_back(); }
  void put(TextLine::Piece p) {
    TextLine* line = &out_.back();
    const bool is_space = p.sprite < 0 && p.text == " ";
    // The half pixel absorbs rounding. A piece wider than the line is still accepted on an empty
    // one, or it would never be placed.
    if (line->width + p.width > width_ + 0.5f && !line->pieces.empty()) {
      if (is_space) return;  // a break eats the space
      // Spaces left at the end of the line go too. At width 100, pieces of 60, a space of 5 and 50
      // make 115: the space is dropped and the lines become 60 and 50 wide.
      while (!line->pieces.empty() && line->pieces.back().text == " ") {
        line->width -= line->pieces.back().width;
        line->pieces.pop_back();
      }
      out_.emplace_back();
      // Adding a line may move the vector's elements, so the old pointer is no longer usable.
      line = &out_.back();
    }
    line->width += p.width;
    line->pieces.push_back(std::move(p));
  }
  void line_break() { out_.emplace_back(); }

 private:
  float width_;
  std::vector<TextLine>& out_;
};

}  // namespace

// Splits the marked-up text into runs and feeds words, spaces and sprites to the filler one by
// one. Words end at a run's edge, so a line may also break where the markup changes inside a word.
// An empty text still gives one empty line.
std::vector<TextLine> Layout::wrap(const std::string& text, engine::Color base, float width, int size,
                                   const TextMeasure& m, bool* broke_word) {
  std::vector<TextLine> out;
  if (broke_word) *broke_word = false;
  LineFiller fill(width, out);
  // Sprites are as wide as a line is high.
  const float space = m.width(" ", size), sprite_w = m.line_height(size);
  for (const rich_text::Run& run : rich_text::parse(text)) {
    if (run.kind == rich_text::Run::Kind::LineBreak) {
      fill.line_break();
      continue;
    }
    const engine::Color colour = run.colour ? to_color(*run.colour) : base;
    if (run.kind == rich_text::Run::Kind::Sprite) {
      fill.put({{}, colour, run.sprite, sprite_w});
      continue;
    }
    const std::string& t = run.text;
    for (size_t i = 0; i < t.size();) {
      if (t[i] == ' ') {
        fill.put({" ", colour, -1, space});
        ++i;
        continue;
      }
      size_t j = t.find(' ', i);
      std::string word = t.substr(i, j == std::string::npos ? std::string::npos : j - i);
      i += word.size();
      float w = m.width(word, size);
      if (w <= width) {
        fill.put({word, colour, -1, w});
        continue;
      }
      // A word wider than the box breaks between characters.
      if (broke_word) *broke_word = true;
      std::string part;
      for (size_t k = 0; k < word.size();) {
        size_t n = utf8_len(word, k);
        std::string next = part + word.substr(k, n);
        // The part grows by one character until the next would not fit. It holds at least one, so
        // the loop ends even when the width is less than a character.
        if (!part.empty() && m.width(next, size) > width) {
          fill.put({part, colour, -1, m.width(part, size)});
          part = word.substr(k, n);
        } else {
          part = std::move(next);
        }
        k += n;
      }
      if (!part.empty()) fill.put({part, colour, -1, m.width(part, size)});
    }
  }
  return out;
}

// Returns the size a widget wants in the given width: the rule's size where it has one, otherwise
// a natural size by kind. Containers measure their children recursively.
engine::Vec2 Layout::measure(engine::Widget& w, const Rule* r, float avail_w, const TextMeasure& m) const {
  // Only the width may be a fraction here; the height is taken as pixels, since the available
  // height is not known. anchored() resolves a fractional height afterwards.
  engine::Vec2 fixed{r ? share(r->size.x, avail_w) : 0, r ? r->size.y : 0};
  auto done = [&](engine::Vec2 natural) {
    // The cap applies to the natural height; a fixed height from the rule still wins.
    if (r && r->max_height > 0) natural.y = std::min(natural.y, r->max_height);
    return engine::Vec2{fixed.x > 0 ? fixed.x : natural.x, fixed.y > 0 ? fixed.y : natural.y};
  };
  const int font = r && r->font ? r->font : kBodyFont;
  if (auto* t = dynamic_cast<engine::Text*>(&w)) {
    if (t->text.empty()) return done({0, 0});  // an empty text takes no room in a flow
    float width = fixed.x > 0 ? fixed.x : avail_w;
    // a leading icon (as tall as the box) and a chip's margins take room beside the words
    const float extra = (r && !r->sprite.empty() ? (fixed.y > 0 ? fixed.y : m.line_height(font)) + 8 : 0) +
                        (r && r->style == "chip" ? 16 : 0);
    auto lines = wrap(t->text, t->color, std::max(1.0f, width - extra), font, m);
    float widest = 0;
    for (auto& l : lines) widest = std::max(widest, l.width);
    // Rounding up and two spare pixels keep the text from wrapping differently once its box gets
    // exactly this width.
    return done({std::min(width, std::ceil(widest) + 2 + extra), m.line_height(font) * lines.size()});
  }
  if (auto* b = dynamic_cast<engine::Button*>(&w)) {
    const engine::Text* label = label_of(*b);
    float lw = label ? m.width(plain(label->text), font) : 0;
    // Starts at 52 and grows by a line of size 16 for each active text besides the label, and by
    // 48 for a picture.
    float h = kButtonH;
    for (const auto& c : b->children())
      if (c->active() && c.get() != label && dynamic_cast<engine::Text*>(c.get())) h += m.line_height(16);
    if (shows_picture(*b, r)) h += kIcon;
    return done({std::min(avail_w, std::max(kButtonMinW, lw + 40)), h});
  }
  if (auto* img = dynamic_cast<engine::Image*>(&w)) {
    // A partly filled image or one without a sprite is measured as a bar across the width, others
    // as a square icon.
    if (img->fill < 1 || img->sprite.empty()) return done({avail_w, kBarH});
    return done({kIcon, kIcon});
  }
  if (dynamic_cast<engine::Slider*>(&w)) return done({avail_w, 22});
  if (dynamic_cast<engine::Toggle*>(&w)) {
    const engine::Text* label = label_of(w);
    return done({std::min(avail_w, 56 + (label ? m.width(plain(label->text), font) : 0)), 44});
  }
  if (dynamic_cast<engine::InputField*>(&w) || dynamic_cast<engine::Dropdown*>(&w))
    return done({std::min(avail_w, 460.0f), kFieldH});
  if (dynamic_cast<engine::Skeleton*>(&w)) return done({kFigure, kFigure});
  if (!is_container(w)) return done({0, 0});
  // A container: its children's flow.
  const std::string flow = r && !r->flow.empty() ? r->flow : "column";
  const float pad = r && r->pad >= 0 ? r->pad : (framed(r) ? kPad : 0);
  const float gap = r && r->gap >= 0 ? r->gap : kGap;
  const float inner = (fixed.x > 0 ? fixed.x : avail_w) - 2 * pad - (r ? r->flow_from.x : 0);
  float h = r ? r->flow_from.y : 0, row_w = 0, row_h = 0;
  int count = 0;
  for (const auto& c : w.children()) {
    if (!c->active()) continue;
    const Rule* cr = match(c->path());
    // Anchored children are placed freely in the panel and take no room in its flow.
    if (cr && (cr->hidden || !cr->anchor.empty())) continue;
    engine::Vec2 s = flow == "grid" && r && r->cell.x > 0 ? r->cell : measure(*c, cr, inner, m);
    if (flow == "row" || flow == "grid") {
      // With 300 inside, cells of 90 and gaps of 10, three cells reach 290 and the fourth, at 390,
      // starts a new row.
      if (row_w > 0 && row_w + gap + s.x > inner) {
        h += row_h + gap;
        row_w = row_h = 0;
      }
      row_w += (row_w > 0 ? gap : 0) + s.x;
      row_h = std::max(row_h, s.y);
    } else if (flow == "overlay") {
      h = std::max(h, s.y);
    } else {
      h += (count ? gap : 0) + s.y;
    }
    ++count;
  }
  // Adds the last row, which no wrap has closed; in the other flows row_h is still 0.
  h += row_h;
  return done({fixed.x > 0 ? fixed.x : avail_w, h + 2 * pad});
}

void Layout::add_box(Box b) {
  // An index and not a pointer, because boxes_ may move its elements while it grows.
  index_[b.widget] = boxes_.size();
  boxes_.push_back(std::move(b));
}

// The box must belong to a Text, as the cast is unchecked. Wraps the words into the space left by
// an icon and chip margins, shrinking the font until they fit.
void Layout::fit_text(Box& b, const TextMeasure& m) const {
  auto* t = static_cast<engine::Text*>(b.widget);
  engine::Color base = t->color;
  if (b.rule && !b.rule->color.empty()) base = colour_or(b.rule->color, base);
  b.text_rect = b.rect;
  if (b.rule && !b.rule->sprite.empty()) {
    // a leading icon, as tall as the box
    b.text_rect.x += b.rect.h;
    b.text_rect.w -= b.rect.h + 8;
  }
  if (b.style == "chip") {
    b.text_rect.x += 8;
    b.text_rect.w -= 16;
  }
  const Rect& tr = b.text_rect;
  // Sizes go down in steps of 2 to kMinFont. If none fits, the last one tried stays in the box
  // with overflow set.
  for (int size = b.font; size >= kMinFont; size -= 2) {
    b.font = size;
    bool broke = false;
    b.lines = wrap(t->text, base, tr.w, size, m, &broke);
    float widest = 0;
    for (auto& l : b.lines) widest = std::max(widest, l.width);
    b.overflow = m.line_height(size) * b.lines.size() > tr.h + 0.5f || widest > tr.w + 0.5f;
    // A smaller size is better than a word cut in two.
    if (!b.overflow && (!broke || size - 2 < kMinFont)) return;
  }
}

const Rule* Layout::font_rule(int font) const {
  // The rule is made once for each size and kept in the layout, because boxes still point to it
  // after placing.
  auto [it, fresh] = font_rules_.try_emplace(font);
  if (fresh) it->second.font = font;
  return &it->second;
}

Rect Layout::anchored(engine::Widget& c, const Rule& cr, const Rect& content, const TextMeasure& m) const {
  engine::Vec2 s = measure(c, &cr, content.w, m);
  // Replaces the height measure() returned, which had read the fraction as pixels.
  if (cr.size.y > 0 && cr.size.y <= 1) s.y = cr.size.y * content.h;
  const std::string& a = cr.anchor;
  // Here pos is a margin on both sides: 20 in a width of 800 leaves 760.
  if (a == "fill") return {content.x + cr.pos.x, content.y + cr.pos.y, content.w - 2 * cr.pos.x, content.h - 2 * cr.pos.y};
  // Two letters give the vertical side, then the horizontal: "br" is bottom right. A single letter
  // leaves the other axis centred, and anything else centres both.
  char hz = a.size() == 2 ? a[1] : (a == "l" || a == "r") ? a[0] : 'c';
  char vt = a.size() == 2 ? a[0] : (a == "t" || a == "b") ? a[0] : 'c';
  // pos counts inward from the anchored edge, so a box 100 wide with pos 20 at the right of 800
  // starts at 680; from the centre it shifts to the right.
  float x = hz == 'l'   ? content.x + cr.pos.x
            : hz == 'r' ? content.x + content.w - s.x - cr.pos.x
                        : content.x + (content.w - s.x) / 2 + cr.pos.x;
  float y = vt == 't'   ? content.y + cr.pos.y
            : vt == 'b' ? content.y + content.h - s.y - cr.pos.y
                        : content.y + (content.h - s.y) / 2 + cr.pos.y;
  return {x, y, s.x, s.y};
}

void Layout::place(engine::Widget& w, const Rule* r, Rect rect, Rect clip, int depth, bool in_button,
                   const TextMeasure& m) {
  if (r && r->hidden) return;
  // Wholly scrolled out of view (or of no size): nothing to draw or tap.
  if (!rect.intersects(clip)) return;
  Box b;
  b.widget = &w;
  b.rect = rect;
  b.clip = clip;
  b.rule = r;
  b.depth = depth;
  b.in_button = in_button;
  b.style = r ? r->style : std::string();
  b.modal = r && r->modal;
  b.font = r && r->font ? r->font : kBodyFont;
  b.align = r && !r->align.empty() ? r->align : (in_button ? "center" : "left");
  if (dynamic_cast<engine::Text*>(&w)) fit_text(b, m);
  if (auto* btn = dynamic_cast<engine::Button*>(&w)) {
    // When the rule maps the button's sprite to a look, the sprite picks the style and is not
    // drawn as a picture.
    if (const std::string* look = r ? r->look_for(btn->sprite) : nullptr) {
      b.style = *look;
      b.picture_as_look = true;
    }
    b.picture_beside = picture_beside(*btn, r, rect);
  }
  // Narrowed only after the box took its own clip, so the limit applies to the children.
  if (dynamic_cast<engine::ScrollView*>(&w) || (r && r->scroll)) clip = clip.clipped(rect);
  bool button = dynamic_cast<engine::Button*>(&w) != nullptr;
  // Must come before the children, so that they are drawn above their parent and hit first. The
  // box is moved from here on.
  add_box(std::move(b));
  place_children(w, r, rect, clip, depth + 1, in_button || button, m);
}

// Places the children inside the widget's padded box by its flow. Anchored children and cards
// stand outside the flow and do not move the ones after them.
void Layout::place_children(engine::Widget& w, const Rule* r, const Rect& rect, const Rect& clip, int depth,
                            bool in_button, const TextMeasure& m) {
  const bool button = dynamic_cast<engine::Button*>(&w) != nullptr;
  std::string flow = r && !r->flow.empty() ? r->flow : button ? "button" : "column";
  const float pad = r && r->pad >= 0 ? r->pad : button ? 6 : (framed(r) ? kPad : 0);
  const float gap = r && r->gap >= 0 ? r->gap : (button ? 2 : kGap);
  Rect content = rect.inset(pad);
  if (dynamic_cast<engine::Toggle*>(&w)) {
    // the label sits right of the box
    content.x += 46;
    content.w -= 46;
  }
  const bool beside = button && picture_beside(static_cast<engine::Button&>(w), r, rect);
  if (button && ((r && !r->sprite.empty()) || beside)) {
    // In a content area 200 wide and 48 high the icon is 40, and the words begin 44 further in.
    float icon = std::min(content.h - 8, content.w * 0.45f);
    content.x += icon + 4;
    content.w -= icon + 4;
  }
  if (flow == "world") return place_world(w, r, content, clip, depth, m);
  // Placed children take the whole box; flowing ones may begin further in.
  const Rect whole = content;
  if (r) content = {content.x + r->flow_from.x, content.y + r->flow_from.y, content.w - r->flow_from.x,
                    content.h - r->flow_from.y};
  if (auto* sv = dynamic_cast<engine::ScrollView*>(&w)) {
    // The content scrolls: position 1 shows the top.
    float total = measure(w, r, rect.w, m).y - 2 * pad;
    // With 900 of content in a view of 600, position 1 shifts nothing, 0.5 shifts 150 up and 0
    // shifts 300.
    content.y -= std::max(0.0f, total - content.h) * (1 - std::clamp(sv->position, 0.0f, 1.0f));
  }
  // The pointer stays in use across the recursion below, which may add entries for nested panels,
  // so scroll_ has to be a container that keeps its elements' addresses.
  Scroll* scroll = r && r->scroll ? &scroll_[&w] : nullptr;
  const float top = content.y;
  if (scroll) {
    scroll->view = content.h;
    // The total comes from the previous pass, because this one knows it only after placing the
    // children.
    scroll->offset = std::clamp(scroll->offset, 0.0f, std::max(0.0f, scroll->total - scroll->view));
    content.y -= scroll->offset;
  }
  float x = content.x, y = content.y, row_h = 0, bottom = content.y;
  // A button's own picture sits above its texts.
  if (button && shows_picture(static_cast<engine::Button&>(w), r) && !beside) y += kIcon;
  // Modal children go after their siblings: drawn above them, hit first.
  std::vector<engine::Widget*> order, modal;
  // Sorts the active children into two lists, which keep the tree's order within themselves.
  for (const auto& cp : w.children()) {
    if (!cp->active()) continue;
    const Rule* cr = match(cp->path());
    (cr && cr->modal ? modal : order).push_back(cp.get());
  }
  order.insert(order.end(), modal.begin(), modal.end());
  // Beside placed (anchored) siblings a flowing panel has no sensible place: it shows as a
  // card over its parent, like a panel nobody placed on the interface.
  bool placed_siblings = false;
  // One visible anchored child is enough to turn container siblings without a rule into cards.
  for (engine::Widget* c : order)
    if (const Rule* cr = match(c->path()); cr && !cr->anchor.empty() && !cr->hidden) placed_siblings = true;
  for (engine::Widget* cp : order) {
    engine::Widget& c = *cp;
    const Rule* cr = match(c.path());
    if (cr && cr->hidden) continue;
    if (cr && !cr->anchor.empty()) {
      place(c, cr, anchored(c, *cr, whole, m), clip, depth, in_button, m);
      continue;
    }
    if ((flow == "cards" || placed_siblings) && is_container(c) && !cr) {
      // A panel nobody placed: a centred card above the rest.
      static const Rule kCard = [] {
        Rule k;
        k.style = "card";
        k.modal = true;
        return k;
      }();
      // The card is at most 720 wide, as high as its content needs up to the parent's height, and
      // centred in both directions. Its rule is static because the box keeps the address.
      float cw = std::min(kCardW, whole.w);
      engine::Vec2 s = measure(c, &kCard, cw, m);
      s.y = std::min(s.y, whole.h);
      place(c, &kCard, {whole.x + (whole.w - cw) / 2, whole.y + (whole.h - s.y) / 2, cw, s.y}, clip, depth, in_button,
            m);
      continue;
    }
    engine::Vec2 s = flow == "grid" && r && r->cell.x > 0 ? r->cell : measure(c, cr, content.w, m);
    Rect cr_rect;
    if (flow == "overlay") {
      cr_rect = {content.x + (content.w - s.x) / 2, content.y + (content.h - s.y) / 2, s.x, s.y};
      // In an overlay, containers, skeletons and images cover the whole content unless a rule
      // gives them a size; other children are centred at their measured size.
      if (is_container(c) || dynamic_cast<engine::Skeleton*>(&c) || dynamic_cast<engine::Image*>(&c))
        if (!cr || (cr->size.x == 0 && cr->size.y == 0)) cr_rect = content;
    } else if (flow == "row" || flow == "grid") {
      // The first child of a row never wraps, however wide, as that would leave an empty row
      // behind.
      if (x > content.x && x + s.x > content.x + content.w + 0.5f) {
        x = content.x;
        y += row_h + gap;
        row_h = 0;
      }
      cr_rect = {x, y, s.x, s.y};
      x += s.x + gap;
      row_h = std::max(row_h, s.y);
    } else {
      // column (and a button's inside): centred across
      if (button && dynamic_cast<engine::Text*>(&c) && label_of(w) == &c) {
        // the label takes what the other children leave
        float rest = 0;
        for (const auto& o : w.children())
          if (o.get() != &c && o->active() && dynamic_cast<engine::Text*>(o.get())) rest += m.line_height(16) + gap;
        // With content ending at 100, y at 0 and one more text taking 21 + 2, the label gets 77,
        // but never less than one line of its font.
        s = {content.w, std::max(m.line_height(cr && cr->font ? cr->font : kBodyFont), content.y + content.h - y - rest)};
      } else if (button && dynamic_cast<engine::Text*>(&c)) {
        s = {content.w, m.line_height(16)};
      }
      cr_rect = {content.x + (content.w - s.x) / 2, y, s.x, s.y};
      y += s.y + gap;
    }
    const Rule* use = cr;
    // Texts in a button without a rule of their own get one here: size 16 for the lesser ones, and
    // for the label the button's font, if set.
    if (button && !cr && dynamic_cast<engine::Text*>(&c))
      use = font_rule(label_of(w) != &c ? 16 : r && r->font ? r->font : kBodyFont);
    // Updated before place(), which may drop the child as out of view; the scroll height has to
    // include it all the same.
    bottom = std::max(bottom, cr_rect.y + cr_rect.h);
    place(c, use, cr_rect, clip, depth, in_button, m);
  }
  // bottom is in scrolled coordinates, so it is measured from the scrolled top: with top 100,
  // offset 50 and bottom 650 the total is 600.
  if (scroll) scroll->total = bottom - (top - scroll->offset);
}

// Returns the screen position of a piece's centre. The first call for a piece records its world
// and screen start, and later ones map its movement from there.
engine::Vec2 Layout::fly(engine::Widget& piece, engine::Vec2 start, const Rule& r) {
  auto& f = flying_[&piece];
  engine::Vec2 at = piece.world_position();
  if (!f) {
    f = std::make_unique<Flying>();
    f->start_world = at;
    f->start_screen = start;
  }
  // World y grows upwards and screen y downwards, hence the minus: at scale 100 a move of (1, 2)
  // goes 100 right and 200 up.
  engine::Vec2 burst{f->start_screen.x + (at.x - f->start_world.x) * r.world_scale,
                     f->start_screen.y - (at.y - f->start_world.y) * r.world_scale};
  // A piece that still has velocity is in its burst; standing velocity with a target tag means it
  // is homing.
  if (piece.velocity().x != 0 || piece.velocity().y != 0 || r.target_tag.empty()) return burst;
  // Homing: the piece covers the world distance to its target; on screen it covers the
  // same share of the way from where the burst left it to the target's box.
  std::vector<engine::Widget*> targets;
  engine::Widget* root = &piece;
  while (root->parent()) root = root->parent();
  root->find_by_tag(r.target_tag, targets);
  const Box* tb = nullptr;
  engine::Widget* target = nullptr;
  // During compute() box_of() knows only the boxes placed so far in this pass, so a target has to
  // be placed before the piece's panel to be found.
  for (auto* t : targets)
    if ((tb = box_of(t))) {
      target = t;
      break;
    }
  if (!tb) return burst;
  engine::Vec2 tw = target->world_position();
  float d = std::hypot(tw.x - at.x, tw.y - at.y);
  if (f->homing_distance < 0) {
    // The first homing step fixes the whole distance; the lower bound prevents a division by zero
    // when the piece is already there.
    f->homing_distance = std::max(d, 0.001f);
    f->homing_from = burst;
  }
  // With 4 to go at the start and 1 left, k is 0.75. The end point is read anew on each pass, so
  // the path follows a target that moves on screen.
  float k = std::clamp(1 - d / f->homing_distance, 0.0f, 1.0f);
  engine::Vec2 to = tb->rect.centre();
  return {f->homing_from.x + (to.x - f->homing_from.x) * k, f->homing_from.y + (to.y - f->homing_from.y) * k};
}

void Layout::place_world(engine::Widget& w, const Rule* r, const Rect& content, const Rect& clip, int depth,
                         const TextMeasure& m) {
  engine::Vec2 origin{content.x + (r ? share(r->world_origin.x, content.w) : content.w / 2),
                      content.y + (r ? share(r->world_origin.y, content.h) : content.h / 2)};
  for (const auto& cp : w.children()) {
    engine::Widget& c = *cp;
    if (!c.active()) {
      // Forgets the flight, so a piece that is activated again starts from the origin.
      flying_.erase(&c);
      continue;
    }
    const Rule* cr = match(c.path());
    if (cr && cr->hidden) continue;
    engine::Vec2 s = measure(c, cr, content.w, m);
    engine::Vec2 p = r ? fly(c, origin, *r) : origin;
    // The position is the centre of the piece, so half its size is taken off.
    place(c, cr, {p.x - s.x / 2, p.y - s.y / 2, s.x, s.y}, clip, depth, false, m);
  }
}

// The pointer is valid until boxes_ changes, at the latest in the next compute().
const Box* Layout::box_of(const engine::Widget* w) const {
  auto it = index_.find(w);
  return it == index_.end() ? nullptr : &boxes_[it->second];
}

// Gives the logical screen the window's shape without going below kWidth by kHeight: a wider
// window gains width, a narrower one height. Shapes beyond the two limits are treated as the
// limit, and an empty window gets the base size.
engine::Vec2 Layout::logical_size(float w, float h) {
  if (w <= 0 || h <= 0) return {kWidth, kHeight};
  const float shape = std::clamp(w / h, kNarrowest, kWidest);
  if (shape >= kWidth / kHeight) return {std::round(kHeight * shape), kHeight};
  return {kWidth, std::round(kWidth / shape)};
}

// Rebuilds all boxes from the current tree, so it has to run again after widgets change and before
// hit() is asked about them.
void Layout::compute(engine::Widget& stage, const TextMeasure& m) {
  boxes_.clear();
  index_.clear();
  const Rect screen = screen_;
  std::vector<engine::Widget*> roots;
  for (const auto& c : stage.children())
    if (c->active() && !c->destroyed()) roots.push_back(c.get());
  // A root without a rule has z 0, and the stable sort keeps the tree's order among equals; a
  // higher z is placed later and so lies on top.
  std::stable_sort(roots.begin(), roots.end(), [this](engine::Widget* a, engine::Widget* b) {
    const Rule* ra = match(a->path());
    const Rule* rb = match(b->path());
    return (ra ? ra->z : 0) < (rb ? rb->z : 0);
  });
  for (auto* root : roots) {
    const Rule* r = match(root->path());
    place(*root, r, r && !r->anchor.empty() ? anchored(*root, *r, screen, m) : screen, screen, 0, false, m);
  }
  // Entries are keyed by widget address, so those without a box are dropped before a new widget
  // could reuse the address. A panel that was closed therefore opens at the top again.
  for (auto it = scroll_.begin(); it != scroll_.end();) it = index_.count(it->first) ? std::next(it) : scroll_.erase(it);
  // Pieces that stopped flying start afresh next time.
  for (auto it = flying_.begin(); it != flying_.end();)
    it = index_.count(it->first) ? std::next(it) : flying_.erase(it);
}

engine::Widget* Layout::hit(float x, float y) const {
  for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
    const Box& b = *it;
    if (!b.clip.contains(x, y)) continue;
    // A modal panel takes every tap its own children do not.
    if (b.modal) return nullptr;
    if (!b.rect.contains(x, y)) continue;
    // A widget that takes no taps does not block them: a tap on a label goes on to the button
    // beneath it.
    if (interactive(*b.widget)) return b.widget;
  }
  return nullptr;
}

// Moves the topmost scrolling panel under the point; a positive dy shows content further down. It
// returns true even at the end of the range, so an outer panel does not scroll instead.
bool Layout::scroll_by(float x, float y, float dy) {
  for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
    if (!it->rule || !it->rule->scroll || !it->rect.contains(x, y) || !it->clip.contains(x, y)) continue;
    Scroll& s = scroll_[it->widget];
    s.offset = std::clamp(s.offset + dy, 0.0f, std::max(0.0f, s.total - s.view));
    return true;
  }
  return false;
}

// Applies the same test as scroll_by() but moves nothing; the order does not matter, as one match
// is enough.
bool Layout::scrolls_at(float x, float y) const {
  for (const Box& b : boxes_)
    if (b.rule && b.rule->scroll && b.rect.contains(x, y) && b.clip.contains(x, y)) return true;
  return false;
}

// True for a widget that got a box in the last compute(), which includes one partly cut off by its
// clip.
bool visible(const Layout& layout, const engine::Widget& w) { return layout.box_of(&w) != nullptr; }

}  // namespace frontend::window
