#pragma once
// A skeletal 2D figure: skins, named animations on tracks, loop flag and time scale.
// The desktop runtime records what the game asks for.
#include <map>
#include <string>
#include <vector>

#include "engine/ui/widget.h"

namespace engine {

class Skeleton : public WidgetOf<Skeleton> {
 public:
  using WidgetOf::WidgetOf;
  std::string_view kind() const override { return "Skeleton"; }

  struct Track {
    std::string animation;
    bool loop = false;
  };

  std::string skin;
  float time_scale = 1;
  int initialisations = 0;
  std::map<int, Track> tracks;
  std::vector<std::string> animations;  // the animations this figure has (empty: any)

  void set_skin(const std::string& s) { skin = s; }
  void initialise() { ++initialisations; }
  void set_animation(int track, const std::string& name, bool loop) { tracks[track] = Track{name, loop}; }
  const Track* track(int t) const {
    auto it = tracks.find(t);
    return it == tracks.end() ? nullptr : &it->second;
  }
};

}  // namespace engine
