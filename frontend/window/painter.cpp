/*
 * Paints one frame of a laid-out widget tree with SDL. draw() moves the clock on, clears the
 * target and passes the layout's boxes in order to draw_box, which sets the clip, paints the
 * background the box's style asks for and then, for most styles, hands over to a painter picked by
 * widget type. Sizes stay in logical units until px() or text_line applies the scale and offset
 * from set_view. Entrances, spoken text and the figures' motion take their age from since(), which
 * relies on draw() having advanced time_ and frame_ first.
 */
#include "frontend/window/painter.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/media/skeleton.h"
#include "frontend/window/colour.h"
#include "frontend/window/fonts.h"
#include "frontend/window/scenery.h"
#include "frontend/window/sprites.h"

namespace frontend::window {

namespace {

constexpr float kPi = 3.14159265f;
constexpr double kLettersPerSecond = 45;

// The clamp comes before the cast because a float outside the range of Uint8 has no defined
// conversion; the fraction is cut, so 0.5 gives 127.
Uint8 byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255); }

engine::Color darker(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// White stands for "no colour chosen": text() and image() swap it for a colour of the look, so a
// white set on purpose is swapped as well.
bool is_default_white(engine::Color c) { return c.r >= 0.999f && c.g >= 0.999f && c.b >= 0.999f; }

SDL_FRect frect(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

// A missing key, a value that is not a string or a string that colour() gives no result for leaves
// `out` as it was, so the default in Look stands.
void read_colour(const nlohmann::json& j, const char* key, engine::Color& out) {
  if (auto it = j.find(key); it != j.end() && it->is_string())
    if (auto c = colour(it->get<std::string>())) out = *c;
}

}  // namespace

// Starts from the defaults and overwrites what the table names; a table without "look" gives the
// plain defaults. Unlike the colours, the last two entries go through json's value(), which throws
// when the type is wrong.
Look Look::read(const nlohmann::json& table) {
  Look l;
  const nlohmann::json look = table.value("look", nlohmann::json::object());
  read_colour(look, "ink", l.ink);
  read_colour(look, "light_ink", l.light_ink);
  read_colour(look, "card", l.card);
  read_colour(look, "outline", l.outline);
  read_colour(look, "bar", l.bar);
  read_colour(look, "chip", l.chip);
  read_colour(look, "button", l.button);
  read_colour(look, "button_edge", l.button_edge);
  read_colour(look, "disabled", l.disabled);
  read_colour(look, "fill", l.fill);
  read_colour(look, "track", l.track);
  read_colour(look, "dim", l.dim);
  read_colour(look, "field", l.field);
  read_colour(look, "fade", l.fade);
  read_colour(look, "accent", l.accent);
  read_colour(look, "soil", l.soil);
  read_colour(look, "wood", l.wood);
  read_colour(look, "awning", l.awning);
  l.inline_sprites = look.value("inline_sprites", std::vector<std::string>{});
  l.figure_fallback = look.value("figure_fallback", l.figure_fallback);
  return l;
}

// Fonts, sprites and scenery are held by reference and the renderer by pointer, so all four must
// outlive the painter's drawing.
Painter::Painter(SDL_Renderer* r, Fonts& fonts, Sprites& sprites, Scenery& scenery, Look look)
    : r_(r), fonts_(fonts), sprites_(sprites), scenery_(scenery), look_(std::move(look)) {}

Painter::~Painter() {
  // These textures were made with r_, and destroying an SDL renderer frees its textures too, so
  // the painter has to go first.
  for (auto& [k, t] : corners_) SDL_DestroyTexture(t);
}

// Gives the seconds for which the widget has shown `what` without a break. A widget has one clock,
// so asking with two different names in the same frame would restart it each time.
double Painter::since(const engine::Widget* w, const std::string& what) {
  auto& s = seen_[w];
  // A gap of one whole frame restarts the clock: in frame 10 an entry last seen in frame 9 runs
  // on, one last seen in frame 8 starts again at zero.
  if (s.frame + 1 < frame_ || s.what != what) s.since = time_;
  s.what = what;
  s.frame = frame_;
  return time_ - s.since;
}

void Painter::rect(const Rect& r, engine::Color c) {
  // Set on each call, because panel_px may have left the renderer in the mode without blending.
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  SDL_FRect f = frect(px(r));
  SDL_RenderFillRectF(r_, &f);
}

void Painter::panel(const Rect& r, engine::Color c, float radius, bool outline) {
  if (r.w <= 0 || r.h <= 0) return;
  // The outline is a full panel laid underneath, 2 units larger on each side, so a see-through
  // colour lets it shine through. Its radius grows by the same 2 to keep the ring even round the
  // corners, and passing false ends the recursion after one step.
  if (outline) panel({r.x - 2, r.y - 2, r.w + 4, r.h + 4}, look_.outline, radius + 2, false);
  return panel_px(px(r), c, radius * scale_);
}

void Painter::panel_px(const Rect& r, engine::Color c, float radius) {
  // Whole pixels, since the corner textures are kept by integer radius, and at most half the
  // shorter side: a 100 by 30 panel with radius 22 gets 15 and turns into a pill.
  const float k = std::floor(std::min({radius, r.w / 2, r.h / 2}));
  // The body as plain fills (opaque ones copy, the cheapest there is); only the four
  // corners go through the rounded picture.
  SDL_SetRenderDrawBlendMode(r_, c.a >= 0.999f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  // The three fills must not overlap, or a see-through colour would show darker where they meet.
  // For 100 by 60 with k = 10 they are a middle of 80 by 60 and two side strips of 10 by 40, which
  // leaves four squares of 10 for the corners.
  const SDL_FRect body[3] = {{r.x + k, r.y, r.w - 2 * k, r.h}, {r.x, r.y + k, k, r.h - 2 * k},
                             {r.x + r.w - k, r.y + k, k, r.h - 2 * k}};
  SDL_RenderFillRectsF(r_, body, 3);
  // With no radius the fills already cover the whole panel, and a disc of radius 0 would have no
  // pixels.
  if (k < 1) return;
  SDL_Texture* corner = corner_texture(static_cast<int>(k));
  // The white disc is shared by all panels of this radius, so its tint and alpha are set anew
  // before each use.
  SDL_SetTextureColorMod(corner, byte(c.r), byte(c.g), byte(c.b));
  SDL_SetTextureAlphaMod(corner, byte(c.a));
  const int n = static_cast<int>(k);
  const SDL_Rect src[4] = {{0, 0, n, n}, {n, 0, n, n}, {0, n, n, n}, {n, n, n, n}};
  const SDL_FRect dst[4] = {{r.x, r.y, k, k}, {r.x + r.w - k, r.y, k, k}, {r.x, r.y + r.h - k, k, k},
                            {r.x + r.w - k, r.y + r.h - k, k, k}};
  for (int i = 0; i < 4; ++i) SDL_RenderCopyF(r_, corner, &src[i], &dst[i]);
}

// Each pixel radius is drawn once and kept until the painter is destroyed; a new view scale adds
// further radii beside the old ones.
SDL_Texture* Painter::corner_texture(int k) {
  // A reference into the map: a radius not seen before appears as null and is filled in through
  // `t` below.
  SDL_Texture*& t = corners_[k];
  if (t) return t;
  // A white disc of radius k in a 2k square: its quarters are the four corners.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2 * k, 2 * k, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* px = static_cast<Uint32*>(s->pixels);
  for (int y = 0; y < 2 * k; ++y)
    for (int x = 0; x < 2 * k; ++x) {
      // d is the distance from the pixel's middle to the circle, negative inside. 0.5 - d, clamped
      // by byte(), gives an edge one pixel soft: full at d = -0.5, half at 0, clear from 0.5 on.
      float d = std::hypot(x + 0.5f - k, y + 0.5f - k) - k;
      // The pitch is in bytes and a pixel takes four, hence the division to step by rows.
      px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, byte(0.5f - d));
    }
  t = SDL_CreateTextureFromSurface(r_, s);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_FreeSurface(s);
  return t;
}

// Takes a box in logical units and converts it here, so callers must not apply px() themselves. A
// box of 100 by 40 pixels shows a picture of 40 with 30 free on either side.
void Painter::sprite(const std::string& name, Rect r, engine::Color tint, double angle, bool flip) {
  // Pictures keep their square shape, centred in the box, drawn at the pixels they cover.
  r = px(r);
  float s = std::min(r.w, r.h);
  SDL_Texture* t = sprites_.texture(r_, fonts_, name, static_cast<int>(std::lround(s)));
  // A name that yields no texture draws nothing, and the callers need not check for it.
  if (!t) return;
  SDL_FRect dst{r.x + (r.w - s) / 2, r.y + (r.h - s) / 2, s, s};
  // Tint and alpha stay on a texture between draws, so both are set each time, even for plain
  // white.
  SDL_SetTextureColorMod(t, byte(tint.r), byte(tint.g), byte(tint.b));
  SDL_SetTextureAlphaMod(t, byte(tint.a));
  if (angle == 0 && !flip) SDL_RenderCopyF(r_, t, nullptr, &dst);
  else SDL_RenderCopyExF(r_, t, nullptr, &dst, angle, nullptr, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

// Position and size are logical, but the texture comes back already in screen pixels, so w and h
// are used without scaling.
void Painter::text_line(const std::string& s, int size, float x, float y, engine::Color c, bool shadow) {
  int w = 0, h = 0;
  // Letters are made at the size they show on the screen, so they stay sharp in a big window.
  const int shown = std::max(1, static_cast<int>(std::lround(size * scale_)));
  const float sx = ox_ + x * scale_, sy = oy_ + y * scale_;
  if (shadow) {
    // The shadow goes first to lie under the letters, and its alpha follows the text's, so faint
    // text has a faint shadow. The later call for the text itself fills w and h again.
    if (SDL_Texture* t = fonts_.line(r_, s, shown, {20 / 255.0f, 30 / 255.0f, 50 / 255.0f, 0.55f * c.a}, &w, &h)) {
      SDL_FRect d{sx + 1.5f * scale_, sy + 2 * scale_, static_cast<float>(w), static_cast<float>(h)};
      SDL_RenderCopyF(r_, t, nullptr, &d);
    }
  }
  SDL_Texture* t = fonts_.line(r_, s, shown, c, &w, &h);
  if (!t) return;
  SDL_FRect d{sx, sy, static_cast<float>(w), static_cast<float>(h)};
  SDL_RenderCopyF(r_, t, nullptr, &d);
}

namespace {

// Counts the bytes that do not continue a UTF-8 character (those continue it that look like
// 10xxxxxx), so an accented letter of two bytes counts once.
size_t letter_count(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Stops at the first byte of the letter after the last one wanted, so no character is cut in half:
// two letters of "añb" give three bytes. Asking for more letters than there are returns the whole
// string.
std::string letters_prefix(const std::string& s, size_t letters) {
  size_t i = 0;
  for (size_t n = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (n++ == letters) break;
  }
  return s.substr(0, i);
}

}  // namespace

// Looks at the ancestors alone, not at the box's own style, and passes over parents that have no
// box.
bool Painter::in_dialogue(const Layout& layout, const Box& b) const {
  for (const engine::Widget* p = b.widget->parent(); p; p = p->parent())
    if (const Box* pb = layout.box_of(p); pb && pb->style == "dialog") return true;
  return false;
}

// A colour the markup asks for, kept readable: bright ones darken on light panels.
engine::Color Painter::readable(engine::Color c, bool light) {
  const float luma = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  if (!light || luma < 0.55f) return c;
  // Scaling all three channels alike keeps the hue and brings the brightness down to 0.55: pure
  // yellow has 0.89, so k is about 0.62 and the result is about {0.62, 0.62, 0}.
  const float k = 0.55f / luma;
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// Tells whether text in this box stands on a light panel, which picks its ink and whether it gets
// a shadow. The box's own style decides first, then the nearest ancestor that settles it; with
// none found the ground counts as dark.
bool Painter::light_ground(const Layout& layout, const Box& b) const {
  auto light_style = [](const std::string& s) {
    return s == "card" || s == "modal" || s == "chip" || s == "dialog" || s == "slot" || s == "tab";
  };
  if (!b.style.empty() && b.style != "none") return light_style(b.style);
  for (const engine::Widget* p = b.widget->parent(); p; p = p->parent()) {
    // A button ends the search whatever its style. It counts as light unless its style is one of
    // those named here, and a button without a box is light too.
    if (dynamic_cast<const engine::Button*>(p)) {
      const Box* pb = layout.box_of(p);
      return !(pb && (pb->style == "object" || pb->style == "none" || pb->style == "stall" || pb->style == "plot" || pb->style == "tab_on"));
    }
    const Box* pb = layout.box_of(p);
    if (!pb || pb->style.empty() || pb->style == "none") continue;
    return light_style(pb->style);
  }
  return false;
}

void Painter::text(const Layout& layout, const Box& b) {
  if (b.style == "chip") panel(b.rect, look_.chip, b.rect.h / 2, false);
  // The rule's picture takes a square as high as the box at its left end, and is drawn even when
  // there are no lines of text.
  if (b.rule && !b.rule->sprite.empty()) sprite(b.rule->sprite, Rect{b.rect.x, b.rect.y, b.rect.h, b.rect.h}.inset(3), {1, 1, 1, 1});
  if (b.lines.empty()) return;
  const bool light = light_ground(layout, b);
  const float lh = fonts_.line_height(b.font);
  // In a dialogue box the words appear as if spoken, a few dozen letters a second.
  size_t reveal = std::numeric_limits<size_t>::max();
  // The clock is keyed by the text itself, so new words in the same widget start from the first
  // letter. Half a second gives 0.5 * 45 = 22.5, cut to 22 letters. Button labels and frames far
  // apart show everything at once.
  if (continuous_ && !b.in_button && in_dialogue(layout, b))
    reveal = static_cast<size_t>(since(b.widget, static_cast<const engine::Text*>(b.widget)->text) * kLettersPerSecond);
  float total = lh * b.lines.size();
  // Texts sit in the middle of their box, vertically.
  float y = b.rect.y + std::max(0.0f, (b.rect.h - total) / 2);
  for (const auto& line : b.lines) {
    const Rect& tr = b.text_rect;
    // Uses the width of the full line, not of the part revealed so far, so centred or
    // right-aligned words do not move while they appear.
    float x = b.align == "center" ? tr.x + (tr.w - line.width) / 2
              : b.align == "right" ? tr.x + tr.w - line.width
                                   : tr.x;
    // Pieces of one colour go out as one texture.
    std::string run;
    engine::Color colour;
    float run_w = 0;
    // Draws the collected run and moves x past it. It has to run before x is used for anything
    // else, such as an inline picture, and at the end of a line, or the last run would be lost.
    auto flush = [&] {
      if (run.empty()) return;
      engine::Color c = is_default_white(colour) ? (light ? look_.ink : look_.light_ink) : readable(colour, light);
      text_line(run, b.font, x, y, c, !light);
      x += run_w;
      run.clear();
      run_w = 0;
    };
    for (const auto& piece : line.pieces) {
      if (reveal == 0) break;
      TextLine::Piece p = piece;
      const size_t letters = letter_count(p.text);
      // A shortened piece is measured again, because its stored width belongs to the whole text.
      if (letters > reveal) {
        p.text = letters_prefix(p.text, reveal);
        p.width = fonts_.width(p.text, b.font);
      }
      // A piece without letters, such as an inline picture, still costs one, so it waits its turn.
      // The inner min keeps the unsigned count from wrapping: with 5 left, a piece of 3 leaves 2,
      // and a following piece of 4 is cut to 2 and leaves 0.
      reveal -= std::min(reveal, std::max<size_t>(letters, 1));
      if (p.sprite >= 0) {
        flush();
        // A picture number beyond the look's list draws nothing but keeps its width, so the text
        // after it stays where the layout put it.
        if (p.sprite < static_cast<int>(look_.inline_sprites.size()))
          sprite(look_.inline_sprites[p.sprite], {x, y, p.width, lh}, {1, 1, 1, 1});
        x += p.width;
        continue;
      }
      if (!run.empty() && !(colour == p.color)) flush();
      colour = p.color;
      run += p.text;
      run_w += p.width;
    }
    flush();
    y += lh;
  }
}

// Styles "object" and "none" have no face of their own, just a picture and a mark while pressed;
// "stall" has its own painter. The rest share the raised face below, coloured by style.
void Painter::button(const Box& b) {
  auto* btn = static_cast<const engine::Button*>(b.widget);
  Rect r = b.rect;
  if (b.style == "object" || b.style == "none") {
    if (pressed == btn) panel(r, {1, 1, 1, 0.18f}, 24, false);
    // an empty spot (a bare plot slot) still shows where to tap
    if (btn->sprite.empty() && b.widget->children().size() <= 2 && r.w < 120)
      panel(r.inset(r.w * 0.18f), {0, 0, 0, 0.16f}, r.w, false);
    if (!btn->sprite.empty()) sprite(btn->sprite, r.inset(6), {1, 1, 1, btn->usable ? 1.0f : 0.5f});
    return;
  }
  if (b.style == "stall") return stall(b);
  // A button that can't be used does not sink when pressed.
  const bool down = pressed == btn && btn->usable;
  // Being unusable outranks the style, so a disabled tab or slot has the same grey as any other
  // disabled button here.
  engine::Color face = !btn->usable ? look_.disabled
                       : b.style == "slot" ? look_.card
                       : b.style == "tab" ? look_.chip
                       : b.style == "tab_on" ? look_.accent
                       : b.style == "plot" ? look_.soil
                                          : look_.button;
  engine::Color edge = btn->usable ? darker(face, 0.78f) : darker(look_.disabled, 0.85f);
  if (b.style.empty() && btn->usable) edge = look_.button_edge;
  // The face starts at 5 - lift below the top and is 5 shorter than the box, over an edge that
  // reaches the bottom. At rest it leaves 5 units of edge showing; pressed it moves down 4 and
  // leaves 1.
  const float lift = down ? 1 : 5;
  // Under the mouse a button lights up a little; pressed, it sinks and darkens.
  if (hover == btn && btn->usable && !down)
    face = engine::Color{face.r + (1 - face.r) * 0.12f, face.g + (1 - face.g) * 0.12f, face.b + (1 - face.b) * 0.12f, face.a};
  const engine::Color f = down ? darker(face, 0.92f) : face;
  panel({r.x, r.y + 4, r.w, r.h - 4}, edge, 16, true);
  panel({r.x, r.y + (5 - lift), r.w, r.h - 5}, f, 16, false);
  // A soft shine across the top half.
  panel({r.x + 6, r.y + (5 - lift) + 3, r.w - 12, (r.h - 5) * 0.38f},
        {f.r + (1 - f.r) * 0.22f, f.g + (1 - f.g) * 0.22f, f.b + (1 - f.b) * 0.22f, f.a}, 12, false);
  const engine::Color tint{1, 1, 1, btn->usable ? 1.0f : 0.5f};
  if (!btn->sprite.empty() && !b.picture_as_look && !b.picture_beside) sprite(btn->sprite, {r.x, r.y + 6, r.w, 48}, tint);
  // One branch is a temporary, so the whole expression yields a new string, and the const
  // reference keeps that string alive to the end of the function.
  const std::string& leading = b.picture_beside ? btn->sprite : b.rule ? b.rule->sprite : std::string();
  if (!leading.empty()) {
    // Leaves room above and below and at least half the width for the label: 200 by 64 gives
    // min(50, 90) = 50. The position uses lift, so the picture sinks with the face.
    float s = std::min(r.h - 14, r.w * 0.45f);
    sprite(leading, {r.x + 8, r.y + (5 - lift) + (r.h - 5 - s) / 2, s, s}, tint);
  }
}

void Painter::stall(const Box& b) {
  // A market stall: a wooden counter under a striped awning, its keeper behind it.
  auto* btn = static_cast<const engine::Button*>(b.widget);
  const bool down = pressed == btn && btn->usable;
  Rect r = b.rect;
  // Moves the local copy of the box, so the counter, keeper and awning all go down together.
  if (down) r.y += 3;
  const float awning = r.h * 0.28f;
  panel({r.x + 8, r.y + awning, r.w - 16, r.h - awning}, look_.wood, 10, true);
  if (b.rule && !b.rule->sprite.empty())
    sprite(b.rule->sprite, {r.x + r.w * 0.06f, r.y + awning + 4, r.h * 0.42f, r.h * 0.42f}, {1, 1, 1, 1});
  // Lies under the stripes, which stop 2 units short on each side, so its rim shows as their
  // outline.
  panel({r.x, r.y, r.w, awning}, look_.outline, 12, false);
  const int stripes = 8;
  // A stall 164 wide gives stripes of (164 - 4) / 8 = 20. Just the first and last are rounded, to
  // follow the awning's corners.
  const float w = (r.w - 4) / stripes;
  for (int i = 0; i < stripes; ++i)
    panel({r.x + 2 + i * w, r.y + 2, w, awning - 4}, i % 2 ? look_.card : look_.awning, i == 0 || i == stripes - 1 ? 10 : 0,
          false);
  // Drawn last, as a grey veil over the finished stall.
  if (!btn->usable) rect(r, {0.5f, 0.5f, 0.5f, 0.4f});
}

// Shows a picture, a gauge or nothing. A fill below 1 makes a gauge even when a picture is named;
// without a picture, a full image that is not a "bar" draws nothing.
void Painter::image(const Box& b) {
  auto* img = static_cast<const engine::Image*>(b.widget);
  const std::string& name = !img->sprite.empty() ? img->sprite : (b.rule ? b.rule->sprite : std::string());
  if (name.empty() && img->fill >= 1 && b.style != "bar") return;
  if (img->fill < 1 || name.empty() || b.style == "bar") {
    // Upright means more than one and a half times as high as wide: 20 by 40 qualifies. At a fill
    // of 0.25 its level is 10 high and starts 30 below the top.
    if (b.rect.h > b.rect.w * 1.5f && name.empty()) {
      // an upright gauge fills from the bottom
      panel(b.rect, look_.track, 8, false);
      float h = b.rect.h * std::clamp(img->fill, 0.0f, 1.0f);
      panel({b.rect.x, b.rect.y + b.rect.h - h, b.rect.w, h}, look_.fill, 8, false);
      return;
    }
    panel(b.rect, look_.track, b.rect.h / 2, false);
    float w = b.rect.w * std::clamp(img->fill, 0.0f, 1.0f);
    engine::Color c = is_default_white(img->color) ? look_.fill : img->color;
    // A sliver of one unit or less is left out; panel_px narrows the radius of a short fill to
    // half its width.
    if (w > 1) panel({b.rect.x, b.rect.y, w, b.rect.h}, c, b.rect.h / 2, false);
    return;
  }
  engine::Color tint = img->color;
  double angle = 0;
  // One turn takes 360 / 240 = 1.5 seconds, and fmod keeps the angle small as time grows.
  if (name == "loading") angle = std::fmod(time_ * 240, 360.0);
  sprite(name, b.rect, tint, angle);
}

// Moves one still picture to suggest the animation: its name chooses turn, hop, shake or
// breathing, and the time since that name first showed gives the phase. Without a track it counts
// as "idle".
void Painter::figure(const Box& b) {
  auto* sk = static_cast<const engine::Skeleton*>(b.widget);
  if (sk->skin.empty()) return;
  const engine::Skeleton::Track* t = sk->track(0);
  std::string anim = t ? t->animation : "idle";
  double age = since(sk, anim) * sk->time_scale;
  // A layout rule may name the figure's picture (a character whose skin is a generic one).
  std::string name = b.rule && !b.rule->sprite.empty() ? b.rule->sprite
                     : sprites_.has(sk->skin)          ? sk->skin
                                                       : look_.figure_fallback;
  Rect r = b.rect;
  double angle = 0;
  float lift = 0, squash = 1;
  // Names are matched by any part of them and the first group that fits wins, so "run_attack"
  // swings and does not hop.
  auto has = [&anim](const char* w) { return anim.find(w) != std::string::npos; };
  if (has("strike") || has("hit") || has("chop") || has("swing") || has("attack")) {
    // Three swings a second. p draws back to -35 degrees by 0.35, strikes through to 15 by 0.55
    // and eases to 0 by 1, so the next swing starts without a jump; at p = 0.45 the angle is -35 +
    // 50 * 0.5 = -10.
    double p = std::fmod(age * 3, 1.0);
    angle = p < 0.35 ? -35 * (p / 0.35) : -35 + 50 * std::min(1.0, (p - 0.35) / 0.2);
    if (p > 0.55) angle = 15 * (1 - (p - 0.55) / 0.45);
  } else if (has("cast") || has("throw")) {
    // The cap at half a sine wave plays the lean once, back upright after about 0.79 seconds.
    // Multiplying by 1.0 makes a double, as std::min needs both arguments of one type.
    angle = -25 * std::sin(std::min(age * 4, kPi * 1.0));
  } else if (has("reel") || has("pull") || has("fight") || has("bite")) {
    angle = 8 * std::sin(age * 18);
  } else if (has("walk") || has("run") || has("jump") || has("happy") || has("win") || has("eat")) {
    // fabs turns the wave into hops upwards from the ground. The lift is kept apart from r, so the
    // shadow below stays put.
    lift = static_cast<float>(std::fabs(std::sin(age * 7)) * r.h * 0.08f);
  } else if (has("damage") || has("break") || has("shake")) {
    // The shaking fades out within a third of a second. It moves r itself, so the shadow shakes
    // too.
    r.x += static_cast<float>(std::sin(age * 50) * 5 * std::max(0.0, 1 - age * 3));
  } else {
    squash = static_cast<float>(1 + 0.025 * std::sin(age * 2.5));
  }
  // A soft shadow on the ground under the figure.
  panel({r.x + r.w * 0.2f, r.y + r.h * 0.86f, r.w * 0.6f, r.h * 0.1f}, {0, 0, 0, 0.18f}, r.h * 0.05f, false);
  // The change in height is taken off at the top, so the box keeps its lower edge while the figure
  // breathes.
  float h = r.h * squash;
  sprite(name, {r.x, r.y + (r.h - h) - lift, r.w, h}, {1, 1, 1, 1}, angle);
}

void Painter::dim_around(const Box& b) {
  // The whole screen dims except under the modal panel itself (drawn opaque right after),
  // which saves blending most of a screen.
  const Rect& r = b.rect;
  const bool framed = b.style == "card" || b.style == "modal" || b.style == "dialog";
  const float W = screen_.w, H = screen_.h;
  // Without a framed panel to cover the gap, the whole screen must be dimmed.
  if (!framed || r.w <= 0 || r.h <= 0) return rect(screen_, look_.dim);
  const float k = 26;  // the card's rounded corners and outline
  // The strips above and below take the full width and the side strips just the panel's height, so
  // none overlap and no part is dimmed twice.
  rect({0, 0, W, r.y}, look_.dim);
  rect({0, r.y + r.h, W, H - r.y - r.h}, look_.dim);
  rect({0, r.y, r.x, r.h}, look_.dim);
  rect({r.x + r.w, r.y, W - r.x - r.w, r.h}, look_.dim);
  for (const Rect& c : {Rect{r.x, r.y, k, k}, Rect{r.x + r.w - k, r.y, k, k}, Rect{r.x, r.y + r.h - k, k, k},
                        Rect{r.x + r.w - k, r.y + r.h - k, k, k}})
    rect(c, look_.dim);
}

// Covers the whole screen, not the box, reaching full strength in 0.35 seconds and holding it: at
// 0.07 seconds the alpha is 0.2.
void Painter::fade(const Box& b) {
  double age = since(b.widget, "fade");
  float a = static_cast<float>(std::min(1.0, age / 0.35));
  engine::Color c = look_.fade;
  c.a = a;
  rect(screen_, c);
}

void Painter::draw_box(const Layout& layout, const Box& b) {
  const Rect c = px(b.clip);
  // Set anew for each box, so no box inherits the clip of the one before. The size is rounded up
  // to keep a part-covered last pixel, and the dimming of a modal is cut by this clip as well.
  SDL_Rect clip{static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(std::ceil(c.w)), static_cast<int>(std::ceil(c.h))};
  SDL_RenderSetClipRect(r_, &clip);
  const engine::Widget& w = *b.widget;
  if (b.modal) dim_around(b);
  if (b.style == "scene" && b.rule) {
    // The backdrop is made at the logical size and stretched by the copy below, so a change of
    // view scale alone does not make it anew. These w and h hide the widget w inside this branch.
    const int w = static_cast<int>(std::lround(b.rect.w)), h = static_cast<int>(std::lround(b.rect.h));
    if (SDL_Texture* t = scenery_.texture(r_, fonts_, sprites_, b.rule->scene, w, h)) {
      SDL_FRect d = frect(px(b.rect));
      SDL_RenderCopyF(r_, t, nullptr, &d);
    }
  } else if (b.style == "fade") {
    return fade(b);
  } else if (b.style == "card" || b.style == "modal" || b.style == "dialog") {
    Rect r = b.rect;
    // Rises from 40 units below in a quarter of a second: at 0.1 seconds it is 0.6 * 40 = 24 too
    // low. Just the panel and its shadow slide; the boxes on it are drawn at their own places.
    if (b.style == "dialog" && continuous_) r.y += static_cast<float>(std::max(0.0, 1 - since(&w, "dialog") / 0.25) * 40);
    panel({r.x + 4, r.y + 7, r.w, r.h}, {0, 0, 0, 0.2f}, 22, false);
    panel(r, look_.card, 22, true);
  } else if (b.style == "bar") {
    panel(b.rect, look_.bar, 20, false);
  } else if (b.style == "plot" && !dynamic_cast<const engine::Button*>(&w)) {
    // Buttons are left out because button() paints the soil face itself; likewise a text draws its
    // own chip in text().
    panel(b.rect, look_.soil, 16, true);
  } else if (b.style == "chip" && !dynamic_cast<const engine::Text*>(&w) && !dynamic_cast<const engine::Button*>(&w)) {
    panel(b.rect, look_.chip, std::min(b.rect.h / 2, 22.0f), false);
  } else if (b.style == "face") {
    if (auto* a = dynamic_cast<const engine::Animator*>(&w)) {
      // An animator without a "face" value shows face_0.
      int face = a->ints.count("face") ? a->ints.at("face") : 0;
      float bob = static_cast<float>(std::sin(time_ * 3) * 2);
      panel(b.rect, look_.chip, b.rect.h / 2, true);
      sprite("face_" + std::to_string(face), Rect{b.rect.x, b.rect.y + bob, b.rect.w, b.rect.h}.inset(4), {1, 1, 1, 1});
    }
    return;
  }
  // Images, buttons and texts place the rule's picture in their own painters, so drawing it here
  // too would show it twice.
  if (b.rule && !b.rule->sprite.empty() && !dynamic_cast<const engine::Image*>(&w) &&
      !dynamic_cast<const engine::Button*>(&w) && !dynamic_cast<const engine::Text*>(&w))
    sprite(b.rule->sprite, b.rect, {1, 1, 1, 1});
  if (dynamic_cast<const engine::Button*>(&w)) return button(b);
  if (dynamic_cast<const engine::Text*>(&w)) return text(layout, b);
  if (dynamic_cast<const engine::Image*>(&w)) return image(b);
  if (dynamic_cast<const engine::Skeleton*>(&w)) return figure(b);
  if (auto* s = dynamic_cast<const engine::Slider*>(&w)) {
    // An empty or reversed range counts as 0, which avoids dividing by zero, and the clamp keeps a
    // value outside the range on the track.
    float k = s->max > s->min ? (s->value - s->min) / (s->max - s->min) : 0;
    k = std::clamp(k, 0.0f, 1.0f);
    Rect track{b.rect.x, b.rect.y + b.rect.h * 0.25f, b.rect.w, b.rect.h * 0.5f};
    panel(track, look_.track, track.h / 2, true);
    if (k > 0) panel({track.x, track.y, track.w * k, track.h}, look_.fill, track.h / 2, false);
    // The knob is drawn when the slider can be used and something listens to it; otherwise it
    // looks like a plain gauge.
    if (s->usable && s->on_changed) panel({track.x + track.w * k - b.rect.h / 2, b.rect.y, b.rect.h, b.rect.h}, look_.card, b.rect.h / 2, true);
    return;
  }
  if (auto* t = dynamic_cast<const engine::Toggle*>(&w)) {
    Rect box{b.rect.x, b.rect.y + (b.rect.h - 36) / 2, 36, 36};
    panel(box, t->usable ? look_.field : look_.disabled, 8, true);
    if (t->is_on) panel(box.inset(7), look_.fill, 6, false);
    return;
  }
  if (auto* f = dynamic_cast<const engine::InputField*>(&w)) {
    panel(b.rect, f->usable ? look_.field : look_.disabled, 12, true);
    bool focused = focus == f;
    if (focused) panel(b.rect.inset(-3), {look_.accent.r, look_.accent.g, look_.accent.b, 0.35f}, 14, false);
    // The glow covers the field as well, so the field is painted again and just a rim of 3 units
    // stays visible.
    if (focused) panel(b.rect, look_.field, 12, true);
    // While a field has the focus its text comes from focus_text, so the widget's own text is not
    // what shows.
    std::string shown = focused ? focus_text : f->text;
    if (f->masked) {
      // a password shows as dots, one per character
      size_t chars = 0;
      for (unsigned char c : shown) chars += (c & 0xC0) != 0x80;
      shown.clear();
      for (size_t i = 0; i < chars; ++i) shown += "\xE2\x80\xA2";
    }
    float tw = fonts_.width(shown, Layout::kBodyFont);
    // The end of a long text stays in view.
    while (tw > b.rect.w - 28 && !shown.empty()) {
      // Drops a whole character from the front: the first byte, then the bytes that continue it.
      // Dots take several bytes each, so masked text needs this too.
      shown.erase(0, 1);
      while (!shown.empty() && (static_cast<unsigned char>(shown[0]) & 0xC0) == 0x80) shown.erase(0, 1);
      tw = fonts_.width(shown, Layout::kBodyFont);
    }
    float lh = fonts_.line_height(Layout::kBodyFont);
    float ty = b.rect.y + (b.rect.h - lh) / 2;
    text_line(shown, Layout::kBodyFont, b.rect.x + 12, ty, look_.ink, false);
    // Shown for the first 0.6 of each second. tw is the width of the part still visible, so the
    // mark stands after the last letter.
    if (focused && std::fmod(time_, 1.0) < 0.6) rect({b.rect.x + 13 + tw, ty + 3, 2, lh - 6}, look_.ink);
    return;
  }
  if (auto* d = dynamic_cast<const engine::Dropdown*>(&w)) {
    panel(b.rect, d->usable ? look_.field : look_.disabled, 12, true);
    // A value outside the options, such as a negative one, shows the arrow alone.
    std::string shown = d->value >= 0 && d->value < static_cast<int>(d->options.size()) ? d->options[d->value] : "";
    float lh = fonts_.line_height(Layout::kBodyFont);
    text_line(shown + "  \xE2\x96\xBE", Layout::kBodyFont, b.rect.x + 12, b.rect.y + (b.rect.h - lh) / 2, look_.ink, false);
    return;
  }
}

void Painter::draw(const Layout& layout, double time) {
  // Frames far apart (screenshots) show things as they stand, not the start of an entrance.
  continuous_ = frame_ > 0 && time - time_ < 0.25;
  // Must follow the test above, which compares the new time with that of the previous frame.
  time_ = time;
  // Counted before the boxes are drawn, since since() stamps entries with this number and tells
  // gaps by it.
  ++frame_;
  screen_ = layout.screen();
  SDL_SetRenderDrawColor(r_, 30, 60, 90, 255);
  SDL_RenderClear(r_);
  // Later boxes cover earlier ones, so the layout's order is the stacking order. Presenting the
  // frame is left to the caller.
  for (const Box& b : layout.boxes()) draw_box(layout, b);
  SDL_RenderSetClipRect(r_, nullptr);
  // Forget widgets that are gone.
  for (auto it = seen_.begin(); it != seen_.end();) it = it->second.frame + 2 < frame_ ? seen_.erase(it) : std::next(it);
}

}  // namespace frontend::window
