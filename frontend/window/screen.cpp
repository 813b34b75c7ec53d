/*
 * Holds the tables read from content and turns the widget tree into pictures, either on a renderer
 * the caller passes in or on a software renderer over a surface in memory. The layout must be
 * computed before draw(), which paints whatever it last held; render_offscreen() and shot() do
 * both steps themselves. One painter serves one renderer at a time, remembered in
 * painter_renderer_, so going back and forth between the window and screenshots drops and rebuilds
 * the textures at each switch.
 */
#include "frontend/window/screen.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "frontend/window/fonts.h"
#include "frontend/window/painter.h"
#include "frontend/window/scenery.h"
#include "frontend/window/sprites.h"

namespace frontend::window {

namespace {

FontFiles font_files(const nlohmann::json& table) {
  const nlohmann::json fonts = table.value("fonts", nlohmann::json::object());
  FontFiles f;
  f.text = fonts.value("text", std::vector<std::string>{});
  f.emoji = fonts.value("emoji", "");
  return f;
}

}  // namespace

Screen::Screen(const engine::Content& content) {
  const nlohmann::json table = content.load("window/layout.json");
  layout_ = std::make_unique<Layout>(table);
  look_ = std::make_unique<Look>(Look::read(table));
  fonts_ = std::make_unique<Fonts>(font_files(table));
  // Throwing here skips ~Screen(), but the members built so far are unique_ptrs and free
  // themselves.
  if (!fonts_->ok()) throw engine::ContentError("window/layout.json", "fonts", "none of the text fonts is installed");
  sprites_ = Sprites::load(content);
  scenery_ = Scenery::load(content);
}

Screen::~Screen() {
  // Textures go before the renderer that made them (destroying it frees them too).
  forget_textures();
  // The renderer draws into shot_surface_, so it has to go before the surface.
  if (shot_renderer_) SDL_DestroyRenderer(shot_renderer_);
  if (shot_surface_) SDL_FreeSurface(shot_surface_);
}

void Screen::forget_textures() {
  painter_.reset();
  painter_renderer_ = nullptr;
  if (sprites_) sprites_->forget_textures();
  if (scenery_) scenery_->forget_textures();
  if (fonts_) fonts_->forget_textures();
}

void Screen::lay_out(engine::Widget& stage) { layout_->compute(stage, *fonts_); }

void Screen::set_size(engine::Vec2 size) {
  const Rect& now = layout_->screen();
  if (now.w == size.x && now.h == size.y) return;
  layout_->set_screen(size);
  // The off-screen image has the screen's size: made again at the next shot.
  if (shot_renderer_) {
    // Only when the painter last served the off-screen renderer; textures made for the window's
    // renderer stay valid.
    if (painter_renderer_ == shot_renderer_) forget_textures();
    SDL_DestroyRenderer(shot_renderer_);
  }
  if (shot_surface_) SDL_FreeSurface(shot_surface_);
  shot_renderer_ = nullptr;
  shot_surface_ = nullptr;
}

Painter& Screen::painter_for(SDL_Renderer* r) {
  if (!painter_ || painter_renderer_ != r) {
    // Textures belong to one renderer: a new renderer starts from fresh ones.
    forget_textures();
    painter_ = std::make_unique<Painter>(r, *fonts_, *sprites_, *scenery_, *look_);
    painter_renderer_ = r;
  }
  return *painter_;
}

void Screen::draw(SDL_Renderer* r, double time) { painter_for(r).draw(*layout_, time); }

// The returned image belongs to the screen: the caller must not free it, and it dies at the next
// set_size() with a different size.
SDL_Surface* Screen::render_offscreen(engine::Widget& stage, double time, std::string* error) {
  if (!shot_surface_) {
    const Rect& size = layout_->screen();
    shot_surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.w), static_cast<int>(size.h), 32,
                                                   SDL_PIXELFORMAT_ARGB8888);
    shot_renderer_ = shot_surface_ ? SDL_CreateSoftwareRenderer(shot_surface_) : nullptr;
  }
  if (!shot_renderer_) {
    *error = SDL_GetError();
    return nullptr;
  }
  lay_out(stage);
  draw(shot_renderer_, time);
  // SDL may queue draw calls, so presenting is what gets them into the surface before it is read.
  SDL_RenderPresent(shot_renderer_);
  return shot_surface_;
}

bool Screen::shot(engine::Widget& stage, const std::filesystem::path& file, double time, std::string* error) {
  SDL_Surface* image = render_offscreen(stage, time, error);
  if (!image) return false;
  std::error_code ec;
  // The error code only keeps this from throwing; if the folder is still missing, the save below
  // fails and supplies the message.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (IMG_SavePNG(image, file.string().c_str()) != 0) {
    *error = IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace frontend::window
