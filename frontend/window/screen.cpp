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
  if (!fonts_->ok()) throw engine::ContentError("window/layout.json", "fonts", "none of the text fonts is installed");
  sprites_ = Sprites::load(content);
  scenery_ = Scenery::load(content);
}

Screen::~Screen() {
  painter_.reset();
  if (shot_renderer_) SDL_DestroyRenderer(shot_renderer_);
  if (shot_surface_) SDL_FreeSurface(shot_surface_);
  if (sprites_) sprites_->forget_textures();
  if (scenery_) scenery_->forget_textures();
  if (fonts_) fonts_->forget_textures();
}

void Screen::lay_out(engine::Widget& stage) { layout_->compute(stage, *fonts_); }

Painter& Screen::painter_for(SDL_Renderer* r) {
  if (!painter_ || painter_renderer_ != r) {
    // Textures belong to one renderer: a new renderer starts from fresh ones.
    painter_.reset();
    sprites_->forget_textures();
    scenery_->forget_textures();
    fonts_->forget_textures();
    painter_ = std::make_unique<Painter>(r, *fonts_, *sprites_, *scenery_, *look_);
    painter_renderer_ = r;
  }
  return *painter_;
}

void Screen::draw(SDL_Renderer* r, double time) { painter_for(r).draw(*layout_, time); }

SDL_Surface* Screen::render_offscreen(engine::Widget& stage, double time, std::string* error) {
  if (!shot_surface_) {
    shot_surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(Layout::kWidth), static_cast<int>(Layout::kHeight),
                                                   32, SDL_PIXELFORMAT_ARGB8888);
    shot_renderer_ = shot_surface_ ? SDL_CreateSoftwareRenderer(shot_surface_) : nullptr;
  }
  if (!shot_renderer_) {
    *error = SDL_GetError();
    return nullptr;
  }
  lay_out(stage);
  draw(shot_renderer_, time);
  SDL_RenderPresent(shot_renderer_);
  return shot_surface_;
}

bool Screen::shot(engine::Widget& stage, const std::filesystem::path& file, double time, std::string* error) {
  SDL_Surface* image = render_offscreen(stage, time, error);
  if (!image) return false;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (IMG_SavePNG(image, file.string().c_str()) != 0) {
    *error = IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace frontend::window
