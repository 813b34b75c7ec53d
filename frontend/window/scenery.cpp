/*
 * Paints scene backdrops from a JSON table and keeps them as textures. compose() fills a surface
 * with a sky gradient, lays the wavy bands over it and then the props, using a temporary software
 * renderer; texture() uploads the result and holds one texture per scene, made again when the size
 * asked for changes. The constructor checks that "scenes" is an object, which the lookups in has()
 * and compose() rely on.
 */
#include "frontend/window/scenery.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "frontend/window/colour.h"
#include "frontend/window/layout.h"
#include "frontend/window/sprites.h"

namespace frontend::window {

namespace {

// A missing key takes `fallback`; magenta, which is hard to overlook, is what colour_or gets as
// its own second choice.
engine::Color field_colour(const nlohmann::json& j, const char* key, const char* fallback) {
  return colour_or(j.value(key, fallback), engine::Color{1, 0, 1, 1});
}

engine::Color lerp(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// There is no clamp here, so channels must already lie between 0 and 1.
Uint32 pixel(SDL_Surface* s, engine::Color c) {
  return SDL_MapRGBA(s->format, static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255),
                     static_cast<Uint8>(c.b * 255), 255);
}

// A band from a wavy top edge to the bottom of the canvas, in a vertical gradient.
void band(SDL_Surface* s, const nlohmann::json& b) {
  const int W = s->w, H = s->h;
  // The sizes are fractions of the canvas: a top of 0.6 on a height of 500 starts at 300. Without
  // "to" the band has a single colour.
  float top = b.value("top", 0.6f) * H, wave = b.value("wave", 0.0f) * H, period = b.value("period", 0.25f) * W;
  float phase = b.value("phase", 0.0f);
  engine::Color c0 = field_colour(b, "color", "#ffffff"), c1 = field_colour(b, "to", b.value("color", "#ffffff").c_str());
  auto* px = static_cast<Uint32*>(s->pixels);
  for (int x = 0; x < W; ++x) {
    float edge = top + wave * std::sin(x / period * 6.2831853f + phase);
    for (int y = std::max(0, static_cast<int>(edge)); y < H; ++y) {
      // Measured from the mean top, not the wavy edge, so the shades run level; crests above it
      // are clamped to the first colour. The max avoids dividing by zero when the band starts at
      // the bottom.
      float t = (y - top) / std::max(1.0f, H - top);
      px[y * (s->pitch / 4) + x] = pixel(s, lerp(c0, c1, std::clamp(t, 0.0f, 1.0f)));
    }
  }
}

}  // namespace

// Keeps its own copy of the table, so the caller's may go away afterwards.
Scenery::Scenery(const nlohmann::json& table, std::string file)
    : file_(std::move(file)), table_(std::make_unique<nlohmann::json>(table)) {
  if (!table.contains("scenes") || !table["scenes"].is_object())
    throw engine::ContentError(file_, "", "needs an object \"scenes\"");
}

Scenery::~Scenery() { forget_textures(); }

std::unique_ptr<Scenery> Scenery::load(const engine::Content& content) {
  return std::make_unique<Scenery>(content.load("window/scenes.json"));
}

bool Scenery::has(const std::string& scene) const { return (*table_)["scenes"].contains(scene); }

// Has to run while the renderer that made the textures still exists; the next call of texture()
// makes them again.
void Scenery::forget_textures() {
  for (auto& [k, t] : textures_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  textures_.clear();
}

// The caller must free the surface returned. An unknown scene or a size of zero or less gives
// null.
SDL_Surface* Scenery::compose(Fonts& fonts, Sprites& sprites, const std::string& scene, int W, int H) const {
  if (!has(scene) || W <= 0 || H <= 0) return nullptr;
  const auto& j = (*table_)["scenes"][scene];
  // Props keep the size they have on the 16:9 screen, whatever the shape.
  const float unit = Layout::kHeight * std::min(W / Layout::kWidth, H / Layout::kHeight);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  engine::Color top = field_colour(j, "sky", "#8fd3f4"), bottom = field_colour(j, "horizon", "#e0f6ff");
  auto* px = static_cast<Uint32*>(s->pixels);
  for (int y = 0; y < H; ++y) {
    Uint32 c = pixel(s, lerp(top, bottom, static_cast<float>(y) / H));
    for (int x = 0; x < W; ++x) px[y * (s->pitch / 4) + x] = c;
  }
  // Bands are painted in table order, so later ones cover earlier ones.
  for (const auto& b : j.value("bands", nlohmann::json::array())) band(s, b);
  // Direct pixel writing ends here, before the renderer starts to draw on the same surface.
  SDL_UnlockSurface(s);
  // Props go on through a renderer of the canvas, smoothly scaled.
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  for (const auto& d : j.value("props", nlohmann::json::array())) {
    // If the renderer could not be made, all props are skipped and the sky and bands are still
    // returned.
    SDL_Surface* pic = r ? sprites.compose(fonts, d.value("sprite", "")) : nullptr;
    if (!pic) continue;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, pic);
    SDL_FreeSurface(pic);
    if (!t) continue;
    std::vector<float> at = d.value("at", std::vector<float>{0.5f, 0.5f});
    float size = d.value("size", 0.1f) * unit;
    // "at" is the middle of the prop: 0.5, 0.5 on 1600 by 900 with size 90 puts its corner at 755,
    // 405.
    SDL_FRect dst{at[0] * W - size / 2, at[1] * H - size / 2, size, size};
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureAlphaMod(t, static_cast<Uint8>(d.value("alpha", 1.0f) * 255));
    SDL_RenderCopyF(r, t, nullptr, &dst);
    SDL_DestroyTexture(t);
  }
  if (r) {
    // SDL may hold draws back in a queue, so presenting makes sure they reach the surface.
    SDL_RenderPresent(r);
    SDL_DestroyRenderer(r);
  }
  return s;
}

// The texture stays owned by the cache and is destroyed on a change of size, so callers should ask
// again each frame and not keep it.
SDL_Texture* Scenery::texture(SDL_Renderer* r, Fonts& fonts, Sprites& sprites, const std::string& scene, int w, int h) {
  Made& made = textures_[scene];
  if (made.w == w && made.h == h) return made.texture;
  if (made.texture) SDL_DestroyTexture(made.texture);
  SDL_Surface* s = compose(fonts, sprites, scene, w, h);
  // A failure is stored as null with its size, so it is not tried again until the size changes or
  // the textures are forgotten.
  made = {s ? SDL_CreateTextureFromSurface(r, s) : nullptr, w, h};
  if (s) SDL_FreeSurface(s);
  if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_NONE);  // opaque: a plain copy
  return made.texture;
}

}  // namespace frontend::window
