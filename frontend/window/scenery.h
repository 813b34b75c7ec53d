#pragma once
// Backdrops of the areas, from the scenery table in content: a sky gradient, bands of
// sea and land with soft wavy edges, and pictures from the sprite table placed on them.
// Each backdrop is composed once at the logical screen's size and then drawn as one texture
// (again when the screen changes shape).
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {
class Content;
}

namespace frontend::window {

class Fonts;
class Sprites;

class Scenery {
 public:
  // Throws engine::ContentError.
  explicit Scenery(const nlohmann::json& table, std::string file = "window/scenes.json");
  ~Scenery();
  static std::unique_ptr<Scenery> load(const engine::Content& content);

  bool has(const std::string& scene) const;
  SDL_Texture* texture(SDL_Renderer* r, Fonts& fonts, Sprites& sprites, const std::string& scene, int w, int h);
  SDL_Surface* compose(Fonts& fonts, Sprites& sprites, const std::string& scene, int w, int h) const;
  void forget_textures();

 private:
  std::string file_;
  std::unique_ptr<nlohmann::json> table_;
  struct Made {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  std::map<std::string, Made> textures_;
};

}  // namespace frontend::window
