#pragma once
// Everything that turns the widget tree into pictures: the layout, fonts, sprite and
// scenery tables, read from content once. Renders to a window's renderer or, without
// any display, to an image in memory (screenshots).
#include <filesystem>
#include <memory>
#include <string>

#include "frontend/window/layout.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {
class Content;
class Widget;
}  // namespace engine

namespace frontend::window {

class Fonts;
class Sprites;
class Scenery;
class Painter;
struct Look;

class Screen {
 public:
  // Reads the tables; throws engine::ContentError on a bad table or when no font opens.
  explicit Screen(const engine::Content& content);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  Layout& layout() { return *layout_; }
  Fonts& fonts() { return *fonts_; }
  Sprites& sprites() { return *sprites_; }
  Scenery& scenery() { return *scenery_; }
  const Look& look() const { return *look_; }

  // The logical screen's size (Layout::logical_size of the window); screenshots take it.
  void set_size(engine::Vec2 size);
  // Lays the tree out afresh.
  void lay_out(engine::Widget& stage);
  // Draws the laid-out tree on a renderer (made on first use for that renderer).
  Painter& painter_for(SDL_Renderer* r);
  void draw(SDL_Renderer* r, double time);
  // Lays out and renders the tree with the software renderer into an image of the
  // logical size, kept by the screen; nullptr with a message when it cannot.
  SDL_Surface* render_offscreen(engine::Widget& stage, double time, std::string* error);
  // Lays out and renders the tree off screen to a PNG file at the logical size.
  bool shot(engine::Widget& stage, const std::filesystem::path& file, double time, std::string* error);

 private:
  void forget_textures();  // the painter's and the tables' textures, of whichever renderer

  std::unique_ptr<Layout> layout_;
  std::unique_ptr<Fonts> fonts_;
  std::unique_ptr<Sprites> sprites_;
  std::unique_ptr<Scenery> scenery_;
  std::unique_ptr<Look> look_;
  std::unique_ptr<Painter> painter_;
  SDL_Renderer* painter_renderer_ = nullptr;
  SDL_Surface* shot_surface_ = nullptr;  // the off-screen target of screenshots
  SDL_Renderer* shot_renderer_ = nullptr;
};

}  // namespace frontend::window
