#pragma once
// Audio players by name with volume, pitch and loop, and a master volume. It records
// what plays; an output (the window's sound device) makes it heard, and without one
// the game is silent (console, tests).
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

// Where played clips go to be heard.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void start(const std::string& player_name, const AudioSource& source, float master_volume) = 0;
  virtual void stop(const std::string& player_name) = 0;
};

class Audio {
 public:
  // The player that plays the music; every other player plays sound effects.
  static constexpr const char* kMusicPlayer = "BGM";

  // The output stays attached until replaced or cleared (nullptr); it must outlive that.
  void set_output(AudioOutput* output) { output_ = output; }

  // The player of that name (created on first use).
  AudioSource& player(const std::string& name) { return players_[name]; }
  bool has_player(const std::string& name) const { return players_.count(name) > 0; }

  // Plays a clip on its own player (named after the clip).
  void play(const std::string& clip, bool loop = false);
  void play_on(const std::string& player_name, const std::string& clip, bool loop = false);
  void stop(const std::string& player_name);
  bool playing(const std::string& player_name) const;

  // Music and effects may be switched off apart: a switched-off kind is not sent to the
  // output (it is still recorded as played), and switching the music back on resumes it.
  void set_music_on(bool on);
  void set_effects_on(bool on);
  bool music_on() const { return music_on_; }
  bool effects_on() const { return effects_on_; }

  float master_volume = 1;
  std::vector<std::string> played;  // every clip started, in order

 private:
  std::map<std::string, AudioSource> players_;
  bool heard(const std::string& player_name, const AudioSource& s) const;
  AudioOutput* output_ = nullptr;
  bool music_on_ = true, effects_on_ = true;
};

}  // namespace engine
