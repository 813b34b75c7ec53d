#pragma once
// Draws a computed layout with an SDL renderer: panels, texts, pictures, buttons and
// the rest, the area backdrops, animated figures, the energy face and fades. Reads the
// widgets, never changes them.
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "frontend/window/layout.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace frontend::window {

class Fonts;
class Sprites;
class Scenery;

// Colours and inline pictures of the look, from the layout table's "look".
struct Look {
  engine::Color ink{0.23f, 0.16f, 0.12f, 1}, light_ink{1, 1, 1, 1}, card{1, 0.97f, 0.9f, 1},
      outline{0.35f, 0.24f, 0.17f, 1}, bar{0.13f, 0.45f, 0.68f, 0.88f}, chip{1, 1, 1, 0.9f},
      button{1, 0.8f, 0.29f, 1}, button_edge{0.85f, 0.53f, 0.15f, 1}, disabled{0.78f, 0.76f, 0.72f, 1},
      fill{0.36f, 0.77f, 0.42f, 1}, track{0.2f, 0.2f, 0.25f, 0.35f}, dim{0.05f, 0.08f, 0.2f, 0.45f},
      field{1, 1, 1, 1}, fade{0.04f, 0.06f, 0.18f, 1}, accent{0.14f, 0.55f, 0.8f, 1},
      soil{0.6f, 0.42f, 0.26f, 1}, wood{0.78f, 0.53f, 0.31f, 1}, awning{0.91f, 0.32f, 0.29f, 1};
  std::vector<std::string> inline_sprites;  // <sprite=N> draws the Nth
  std::string figure_fallback = "figure";
  static Look read(const nlohmann::json& table);
};

class Painter {
 public:
  Painter(SDL_Renderer* r, Fonts& fonts, Sprites& sprites, Scenery& scenery, Look look);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Draws one frame; `time` is real seconds, for animations.
  void draw(const Layout& layout, double time);
  // Where the logical screen goes on the renderer's pixels: a scale and the top-left
  // corner (letterboxing). By default one logical pixel is one pixel.
  void set_view(float scale, float x, float y) {
    scale_ = scale;
    ox_ = x;
    oy_ = y;
  }

  const engine::Widget* pressed = nullptr;  // the button under a held mouse or finger
  const engine::Widget* hover = nullptr;    // the widget under the mouse
  const engine::Widget* focus = nullptr;    // the input field being typed into
  std::string focus_text;                   // what is typed there so far

 private:
  void draw_box(const Layout& layout, const Box& b);
  void panel(const Rect& r, engine::Color c, float radius, bool outline);
  void panel_px(const Rect& r, engine::Color c, float radius);  // in pixels
  Rect px(const Rect& r) const { return {ox_ + r.x * scale_, oy_ + r.y * scale_, r.w * scale_, r.h * scale_}; }
  void rect(const Rect& r, engine::Color c);
  void text(const Layout& layout, const Box& b);
  void text_line(const std::string& s, int size, float x, float y, engine::Color c, bool shadow);
  void sprite(const std::string& name, Rect r, engine::Color tint, double angle = 0, bool flip = false);
  void button(const Box& b);
  void stall(const Box& b);
  void image(const Box& b);
  void figure(const Box& b);
  void fade(const Box& b);
  void dim_around(const Box& b);
  bool light_ground(const Layout& layout, const Box& b) const;
  static engine::Color readable(engine::Color c, bool light);
  bool in_dialogue(const Layout& layout, const Box& b) const;
  double since(const engine::Widget* w, const std::string& what);

  SDL_Renderer* r_;
  Fonts& fonts_;
  Sprites& sprites_;
  Scenery& scenery_;
  Look look_;
  SDL_Texture* corner_texture(int radius);
  std::map<int, SDL_Texture*> corners_;  // white quarter discs by radius, for panel corners
  double time_ = 0;
  float scale_ = 1, ox_ = 0, oy_ = 0;
  Rect screen_;  // the logical screen of the layout being drawn
  bool continuous_ = false;  // this frame follows the last one closely (a running window)
  struct Seen {
    std::string what;
    double since = 0;
    uint64_t frame = 0;
  };
  std::map<const engine::Widget*, Seen> seen_;
  uint64_t frame_ = 0;
};

}  // namespace frontend::window
