/*
 * Measures and renders text with SDL_ttf. Both width() and line() pick the font through
 * file_for(), so a text is measured in the face it is drawn in. Fonts, widths, font choices and
 * rendered lines are cached; the textures belong to a renderer, so forget_textures() has to run
 * before that renderer is destroyed.
 */
#include "frontend/window/fonts.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace frontend::window {

namespace {

constexpr size_t kMaxLines = 600;  // cached text textures before the oldest go

// Unicode code points of a UTF-8 string (bad bytes read as U+FFFD).
std::vector<uint32_t> code_points(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes the lead byte announces, or -1 for a byte that cannot
    // lead.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + n >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: for n = 2 it is 0x0F, the low four bits of 1110xxxx.
    uint32_t cp = n == 0 ? c : c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n + 1;
  }
  return out;
}

}  // namespace

Fonts::Fonts(FontFiles files) {
  TTF_Init();  // counted: every Fonts pairs it with one TTF_Quit
  for (auto& f : files.text)
    if (std::filesystem::exists(f)) text_files_.push_back(f);
  if (std::filesystem::exists(files.emoji)) emoji_file_ = files.emoji;
}

Fonts::~Fonts() {
  // Textures and fonts have to go before TTF_Quit() shuts the library down.
  forget_textures();
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  if (emoji_font_) TTF_CloseFont(emoji_font_);
  TTF_Quit();
}

void Fonts::forget_textures() {
  for (auto& [k, c] : lines_) SDL_DestroyTexture(c.texture);
  lines_.clear();
}

TTF_Font* Fonts::font(size_t file, int size) const {
  auto key = std::make_pair(file, size);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = file < text_files_.size() ? TTF_OpenFont(text_files_[file].c_str(), size) : nullptr;
  // A failed open is stored as null too, so it is not tried again for each text.
  fonts_[key] = f;
  return f;
}

// Picks the first file that has a glyph for every non-ASCII character of the text, or file 0 when
// none does. The size 16 is arbitrary here, since coverage does not depend on it.
size_t Fonts::file_for(const std::string& utf8) const {
  if (auto it = file_of_.find(utf8); it != file_of_.end()) return it->second;
  size_t chosen = 0;
  for (size_t file = 0; file < text_files_.size(); ++file) {
    TTF_Font* f = font(file, 16);
    bool all = f != nullptr;
    for (uint32_t cp : code_points(utf8))
      if (all && cp > 0x7F && !TTF_GlyphIsProvided32(f, cp)) all = false;
    if (all) {
      chosen = file;
      break;
    }
  }
  if (file_of_.size() > 4096) file_of_.clear();
  return file_of_[utf8] = chosen;
}

float Fonts::width(const std::string& utf8, int size) const {
  if (utf8.empty()) return 0;
  auto key = std::make_pair(utf8, size);
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  int w = 0, h = 0;
  TTF_Font* f = font(file_for(utf8), size);
  // Without a usable font the width is estimated from the bytes: 10 bytes at size 20 give 110.
  if (!f || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) w = static_cast<int>(utf8.size() * size * 0.55f);
  if (widths_.size() > 8192) widths_.clear();
  return widths_[key] = static_cast<float>(w);
}

float Fonts::line_height(int size) const { return std::ceil(size * 1.3f); }

// The cache owns the returned texture: use it at once, because a later call may evict it. On
// nullptr w and h are left unset.
SDL_Texture* Fonts::line(SDL_Renderer* r, const std::string& utf8, int size, engine::Color colour, int* w, int* h) {
  if (utf8.empty()) return nullptr;
  auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255); };
  const SDL_Color ink{byte(colour.r), byte(colour.g), byte(colour.b), byte(colour.a)};
  auto key = std::make_tuple(utf8, size, static_cast<uint32_t>(ink.r << 24 | ink.g << 16 | ink.b << 8 | ink.a));
  // Counts calls, so the smallest used value marks the line unused for longest.
  ++tick_;
  if (auto it = lines_.find(key); it != lines_.end()) {
    it->second.used = tick_;
    *w = it->second.w;
    *h = it->second.h;
    return it->second.texture;
  }
  TTF_Font* f = font(file_for(utf8), size);
  if (!f) return nullptr;
  // Rendered opaque; the alpha is applied to the texture below and is part of the cache key, so
  // each alpha has its own texture.
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{ink.r, ink.g, ink.b, 255});
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (t && ink.a < 255) SDL_SetTextureAlphaMod(t, ink.a);
  Cached c{t, s->w, s->h, tick_};
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  if (lines_.size() >= kMaxLines) {
    auto oldest = lines_.begin();
    for (auto it = lines_.begin(); it != lines_.end(); ++it)
      if (it->second.used < oldest->second.used) oldest = it;
    SDL_DestroyTexture(oldest->second.texture);
    lines_.erase(oldest);
  }
  lines_[key] = c;
  *w = c.w;
  *h = c.h;
  return t;
}

SDL_Surface* Fonts::emoji(const std::string& utf8) const {
  if (emoji_file_.empty()) return nullptr;
  // The colour emoji font holds bitmaps of one size.
  if (!emoji_font_) emoji_font_ = TTF_OpenFont(emoji_file_.c_str(), 109);
  if (!emoji_font_) return nullptr;
  return TTF_RenderUTF8_Blended(emoji_font_, utf8.c_str(), SDL_Color{255, 255, 255, 255});
}

}  // namespace frontend::window
