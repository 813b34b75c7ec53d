#pragma once
// Audio players by name with volume, pitch and loop, and a master volume. The desktop
// backend is silent and records what plays.
#include <map>
#include <string>
#include <vector>

namespace engine {

struct AudioSource {
  std::string clip;
  float volume = 1, pitch = 1;
  bool loop = false;
  bool playing = false;
  bool mute = false;
};

class Audio {
 public:
  // The player of that name (created on first use).
  AudioSource& player(const std::string& name) { return players_[name]; }
  bool has_player(const std::string& name) const { return players_.count(name) > 0; }

  // Plays a clip on its own player (named after the clip).
  void play(const std::string& clip, bool loop = false);
  void play_on(const std::string& player_name, const std::string& clip, bool loop = false);
  void stop(const std::string& player_name);
  bool playing(const std::string& player_name) const;

  float master_volume = 1;
  std::vector<std::string> played;  // every clip started, in order

 private:
  std::map<std::string, AudioSource> players_;
};

}  // namespace engine
