/*
 * Builds square pictures from a JSON table in three stages: resolve() turns a name into a list of
 * layers, compose() paints them in order on a kCanvas-sized surface, and texture() scales that
 * surface to the wanted size and uploads it. Each stage that costs time has its cache: emoji
 * bitmaps by text, canvases by name, textures by name and size. The texture key does not include
 * the renderer, so forget_textures() must run before another renderer is used; the canvases
 * survive that and are only scaled again.
 */
#include "frontend/window/sprites.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "frontend/window/colour.h"
#include "frontend/window/fonts.h"

namespace frontend::window {

namespace {

// A colour that does not parse becomes opaque magenta, which makes the bad table entry easy to
// spot. The alpha argument multiplies the colour's own.
Uint32 map_colour(SDL_Surface* s, const std::string& hex, float alpha = 1) {
  engine::Color c = colour(hex).value_or(engine::Color{1, 0, 1, 1});
  return SDL_MapRGBA(s->format, static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255),
                     static_cast<Uint8>(c.b * 255), static_cast<Uint8>(c.a * alpha * 255));
}

// Blends one pixel over the canvas (straight alpha).
void blend(SDL_Surface* s, int x, int y, Uint32 colour, float coverage) {
  if (x < 0 || y < 0 || x >= s->w || y >= s->h || coverage <= 0) return;
  Uint8 r, g, b, a, dr, dg, db, da;
  SDL_GetRGBA(colour, s->format, &r, &g, &b, &a);
  auto* px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + x;
  SDL_GetRGBA(*px, s->format, &dr, &dg, &db, &da);
  // Source-over blending: a half-covered opaque pixel (sa 0.5) over an opaque one gives oa = 0.5 +
  // 1 * 0.5 = 1. Over an empty pixel oa is 0.5, and mix() divides by it so the stored colour is
  // not darkened.
  float sa = a / 255.0f * std::min(coverage, 1.0f), dal = da / 255.0f, oa = sa + dal * (1 - sa);
  if (oa <= 0) return;
  auto mix = [&](Uint8 sc, Uint8 dc) { return static_cast<Uint8>((sc * sa + dc * dal * (1 - sa)) / oa); };
  *px = SDL_MapRGBA(s->format, mix(r, dr), mix(g, dg), mix(b, db), static_cast<Uint8>(oa * 255));
}

// Signed distance to a rounded box (negative inside), for smooth shape edges.
float box_distance(float px, float py, float cx, float cy, float hw, float hh, float radius) {
  // Measures from the box shrunk by the radius, then takes the radius off again. With hw 10 and
  // radius 0, a point level with the centre and 13 away gives qx = 3 and a distance of 3; at 8
  // away it gives -2.
  float qx = std::fabs(px - cx) - hw + radius, qy = std::fabs(py - cy) - hh + radius;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// An approximation, exact for a circle: k is 1 on the edge, and the excess is scaled by the
// shorter radius. With rx 40 and ry 20, a point 44 to the right has k = 1.1 and a distance of 2,
// not the true 4. The radii must not be zero.
float ellipse_distance(float px, float py, float cx, float cy, float rx, float ry) {
  float nx = (px - cx) / rx, ny = (py - cy) / ry;
  float k = std::sqrt(nx * nx + ny * ny);
  return (k - 1) * std::min(rx, ry);
}

}  // namespace

Sprites::Sprites(const nlohmann::json& table, std::string file)
    : file_(std::move(file)), table_(std::make_unique<nlohmann::json>(table)) {
  if (!table.contains("sprites") || !table["sprites"].is_object())
    throw engine::ContentError(file_, "", "needs an object \"sprites\"");
  for (const auto& f : table.value("families", nlohmann::json::array())) {
    try {
      // Patterns are compiled once here, so a malformed one stops loading with the family's
      // pattern in the error.
      families_.push_back({std::regex(f.at("match").get<std::string>()), f.at("base").get<std::string>(),
                           f.value("layers", std::vector<nlohmann::json>{})});
    } catch (const std::exception& e) {
      throw engine::ContentError(file_, f.value("match", ""), e.what());
    }
  }
}

Sprites::~Sprites() {
  forget_textures();
  for (auto& [k, c] : composed_) SDL_FreeSurface(c);
  for (auto& [k, s] : emoji_cache_) SDL_FreeSurface(s);
}

std::unique_ptr<Sprites> Sprites::load(const engine::Content& content) {
  return std::make_unique<Sprites>(content.load("window/sprites.json"));
}

void Sprites::forget_textures() {
  for (auto& [k, t] : textures_) SDL_DestroyTexture(t);
  textures_.clear();
}

// Appends layers base first, so later ones paint over it. Nothing is appended unless the whole
// chain of bases resolves, which lets a failed family be skipped without cleaning up the list. The
// pointers lead into table_ and families_, which must not change while the list is in use.
bool Sprites::resolve(const std::string& name, std::vector<const nlohmann::json*>& layers, int depth) const {
  // Names are looked up at depths 0 to 4; the limit ends a chain of bases that leads back to
  // itself.
  if (depth > 4 || name.empty()) return false;
  const auto& sprites = (*table_)["sprites"];
  if (auto it = sprites.find(name); it != sprites.end()) {
    if (it->contains("base") && !resolve((*it)["base"].get<std::string>(), layers, depth + 1)) return false;
    if (auto li = it->find("layers"); li != it->end() && li->is_array())
      for (const auto& l : *li) layers.push_back(&l);
    // The entry itself serves as a layer, so its own "at", "size" and "tint" apply, and its emoji
    // lands on top of its "layers".
    if (it->contains("emoji")) layers.push_back(&*it);
    return true;
  }
  for (const auto& f : families_) {
    std::smatch m;
    // The pattern must match the whole name. Families are tried in table order, and the first
    // match whose base resolves wins.
    if (!std::regex_match(name, m, f.match)) continue;
    if (!resolve(m.format(f.base), layers, depth + 1)) continue;
    for (const auto& l : f.layers) layers.push_back(&l);
    return true;
  }
  return false;
}

bool Sprites::has(const std::string& name) const {
  std::vector<const nlohmann::json*> layers;
  return resolve(name, layers, 0);
}

// Positions and sizes in a layer are shares of the canvas. A layer with "emoji" is drawn as that
// and its "shape" is not looked at.
void Sprites::draw_layer(Fonts& fonts, SDL_Surface* canvas, const nlohmann::json& l) const {
  const float n = kCanvas;
  std::vector<float> at = l.value("at", std::vector<float>{0.5f, 0.5f});
  float size = l.value("size", 0.9f);
  if (l.contains("emoji")) {
    std::string e = l["emoji"].get<std::string>();
    SDL_Surface*& src = emoji_cache_[e];
    if (!src) src = fonts.emoji(e);
    if (!src) return;
    // The longer side is fitted to the size: a 256-pixel bitmap at size 0.9 gets 0.9 * 128 / 256 =
    // 0.45, so each canvas pixel averages a patch about 2.2 source pixels wide.
    float scale = size * n / std::max(src->w, src->h);
    float w = src->w * scale, h = src->h * scale, x0 = at[0] * n - w / 2, y0 = at[1] * n - h / 2;
    engine::Color tint = l.contains("tint") ? colour(l["tint"].get<std::string>()).value_or(engine::Color{})
                                            : engine::Color{};
    float alpha = l.value("alpha", 1.0f);
    bool flip = l.value("flip", false);
    SDL_Surface* argb = src->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? src
                            : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    SDL_LockSurface(argb);
    SDL_LockSurface(canvas);
    // Box-filtered downscale of the emoji bitmap onto the canvas.
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min(canvas->h, static_cast<int>(y0 + h) + 1); ++y)
      for (int x = std::max(0, static_cast<int>(x0)); x < std::min(canvas->w, static_cast<int>(x0 + w) + 1); ++x) {
        float sx0 = (x - x0) / scale, sy0 = (y - y0) / scale, sx1 = sx0 + 1 / scale, sy1 = sy0 + 1 / scale;
        float acc[4] = {0, 0, 0, 0}, count = 0;
        for (int sy = std::max(0, static_cast<int>(sy0)); sy < std::min(argb->h, static_cast<int>(std::ceil(sy1))); ++sy)
          for (int sx = std::max(0, static_cast<int>(sx0)); sx < std::min(argb->w, static_cast<int>(std::ceil(sx1))); ++sx) {
            int rx = flip ? argb->w - 1 - sx : sx;
            Uint32 p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + sy * argb->pitch)[rx];
            float a = (p >> 24) / 255.0f;
            // Colours are weighted by alpha so that fully transparent source pixels do not tint
            // the soft edges.
            acc[0] += ((p >> 16) & 255) * a;
            acc[1] += ((p >> 8) & 255) * a;
            acc[2] += (p & 255) * a;
            acc[3] += a;
            count += 1;
          }
        if (count == 0 || acc[3] <= 0) continue;
        Uint32 c = SDL_MapRGBA(canvas->format, static_cast<Uint8>(std::min(255.0f, acc[0] / acc[3] * tint.r)),
                               static_cast<Uint8>(std::min(255.0f, acc[1] / acc[3] * tint.g)),
                               static_cast<Uint8>(std::min(255.0f, acc[2] / acc[3] * tint.b)), 255);
        // The mean alpha of the patch becomes the coverage, as the colour itself is passed opaque.
        blend(canvas, x, y, c, acc[3] / count * alpha);
      }
    SDL_UnlockSurface(canvas);
    SDL_UnlockSurface(argb);
    if (argb != src) SDL_FreeSurface(argb);
    return;
  }
  std::string shape = l.value("shape", "");
  if (shape.empty()) return;
  std::vector<float> wh = l.value("wh", std::vector<float>{size, size});
  float cx = at[0] * n, cy = at[1] * n, hw = wh[0] * n / 2, hh = wh[1] * n / 2;
  // "radius" is a share of the shorter side: 0.25 on a box 80 by 40 pixels gives 0.25 * 20 * 2 =
  // 10 pixels. Above 0.5 it is capped at half that side when the distance is taken.
  float radius = l.value("radius", shape == "round" ? 0.25f : 0.0f) * std::min(hw, hh) * 2;
  float outline = l.value("outline", 0.0f) * n;
  Uint32 fill = map_colour(canvas, l.value("color", "#ffffff"), l.value("alpha", 1.0f));
  Uint32 ink = map_colour(canvas, l.value("ink", "#3b2a1e"));
  SDL_LockSurface(canvas);
  for (int y = 0; y < canvas->h; ++y)
    for (int x = 0; x < canvas->w; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      float d = shape == "ellipse" ? ellipse_distance(px, py, cx, cy, hw, hh)
                                   : box_distance(px, py, cx, cy, hw, hh, std::min(radius, std::min(hw, hh)));
      if (d > 1) continue;
      // The edge is smoothed over one pixel: a centre on the edge (d 0) gets half coverage, and
      // one half a pixel inside gets all of it.
      float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (outline > 0) {
        blend(canvas, x, y, ink, cover);
        // Ink has filled the whole shape, and the fill goes over it pulled inwards by the outline
        // width. With an outline of 4 pixels the fill is complete from d = -4.5, so a translucent
        // fill lets the ink show through.
        blend(canvas, x, y, fill, std::clamp(0.5f - (d + outline), 0.0f, 1.0f));
      } else {
        blend(canvas, x, y, fill, cover);
      }
    }
  SDL_UnlockSurface(canvas);
}

SDL_Surface* Sprites::compose(Fonts& fonts, const std::string& name) const {
  std::vector<const nlohmann::json*> layers;
  if (!resolve(name, layers, 0)) return nullptr;
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, kCanvas, kCanvas, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!canvas) return nullptr;
  SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 0));
  for (const auto* l : layers) draw_layer(fonts, canvas, *l);
  return canvas;
}

// The texture stays owned by the cache, and a later call may destroy it, so fetch it anew for each
// use. A failure is cached as null and not tried again until the textures are forgotten.
SDL_Texture* Sprites::texture(SDL_Renderer* r, Fonts& fonts, const std::string& name, int size) {
  size = std::clamp(size, 1, 4 * kCanvas);
  auto key = std::make_pair(name, size);
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;
  if (textures_.size() > 1500) forget_textures();  // animated sizes come and go
  // Unknown names get a null canvas here, which saves resolving them again for every size.
  auto [it, fresh] = composed_.try_emplace(name, nullptr);
  if (fresh) it->second = compose(fonts, name);
  SDL_Surface* canvas = it->second;
  SDL_Texture* t = nullptr;
  if (canvas) {
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (scaled && SDL_SoftStretchLinear(canvas, nullptr, scaled, nullptr) == 0) t = SDL_CreateTextureFromSurface(r, scaled);
    if (scaled) SDL_FreeSurface(scaled);
  }
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  textures_[key] = t;
  return t;
}

}  // namespace frontend::window
