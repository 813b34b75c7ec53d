#pragma once
// Pictures by sprite name, drawn from the picture table in content: each picture is
// layers of colour emoji and simple shapes composed on a square canvas. Families of
// names (crop stages, damaged rocks, Cookalog entries) map onto a base picture with
// extra layers through patterns, so every name the game uses has a picture.
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {
class Content;
}

namespace frontend::window {

class Fonts;

class Sprites {
 public:
  static constexpr int kCanvas = 128;

  // Reads the picture table. Throws engine::ContentError.
  explicit Sprites(const nlohmann::json& table, std::string file = "window/sprites.json");
  ~Sprites();
  static std::unique_ptr<Sprites> load(const engine::Content& content);

  // Whether the table draws this name (directly or through a family).
  bool has(const std::string& name) const;
  // The picture as a texture of this renderer at `size` pixels square (smoothly scaled,
  // so drawing it copies without scaling), made on first use; nullptr when unknown.
  SDL_Texture* texture(SDL_Renderer* r, Fonts& fonts, const std::string& name, int size);
  // The picture composed on a fresh surface (the caller frees it), or nullptr.
  SDL_Surface* compose(Fonts& fonts, const std::string& name) const;
  void forget_textures();

 private:
  struct Family {
    std::regex match;
    std::string base;                 // with $1.. from the match
    std::vector<nlohmann::json> layers;  // drawn over the base
  };
  // The layers that draw a name, base first; empty when unknown.
  bool resolve(const std::string& name, std::vector<const nlohmann::json*>& layers, int depth) const;
  void draw_layer(Fonts& fonts, SDL_Surface* canvas, const nlohmann::json& layer) const;

  std::string file_;
  std::unique_ptr<nlohmann::json> table_;
  std::vector<Family> families_;
  mutable std::map<std::string, std::vector<nlohmann::json>> family_layers_;
  std::map<std::pair<std::string, int>, SDL_Texture*> textures_;
  std::map<std::string, SDL_Surface*> composed_;  // canvases, kept to scale from
  mutable std::map<std::string, SDL_Surface*> emoji_cache_;
};

}  // namespace frontend::window
