#pragma once
// The window's fonts: the interface font with a fallback for scripts it lacks, and the
// colour emoji font the pictures are drawn from. Measures texts for the layout and
// keeps rendered lines as textures.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/window/layout.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace frontend::window {

struct FontFiles {
  std::vector<std::string> text;  // the interface font first, then fallbacks
  std::string emoji;
};

class Fonts : public TextMeasure {
 public:
  // Opens the first font file of each list that exists; ok() says whether any text font opened.
  explicit Fonts(FontFiles files);
  ~Fonts() override;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  bool ok() const { return !text_files_.empty(); }

  float width(const std::string& utf8, int size) const override;
  float line_height(int size) const override;

  // A line of text in a colour as a texture, cached; nullptr for empty text.
  SDL_Texture* line(SDL_Renderer* r, const std::string& utf8, int size, engine::Color colour, int* w, int* h);
  // One emoji as a colour surface (the caller frees it), or nullptr.
  SDL_Surface* emoji(const std::string& utf8) const;
  // Drops cached textures of a renderer going away.
  void forget_textures();

 private:
  TTF_Font* font(size_t file, int size) const;
  size_t file_for(const std::string& utf8) const;

  std::vector<std::string> text_files_;
  std::string emoji_file_;
  mutable std::map<std::pair<size_t, int>, TTF_Font*> fonts_;
  mutable TTF_Font* emoji_font_ = nullptr;
  mutable std::map<std::pair<std::string, int>, float> widths_;
  mutable std::map<std::string, size_t> file_of_;
  struct Cached {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t used = 0;
  };
  std::map<std::tuple<std::string, int, uint32_t>, Cached> lines_;
  uint64_t tick_ = 0;
};

}  // namespace frontend::window
