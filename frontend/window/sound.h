#pragma once
// The window's sound device: plays the engine's named clips and each area's looping
// music through SDL_mixer. Clip names map to files by the sound table in content; a
// name without a file stays silent. Music is what the "BGM" player plays.
#include <map>
#include <memory>
#include <string>

#include "engine/media/audio.h"

namespace engine {
class Content;
}
typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace frontend::window {

class Sound : public engine::AudioOutput {
 public:
  static constexpr const char* kMusicPlayer = "BGM";

  // Opens the audio device; ok() is false (and everything silent) when there is none.
  explicit Sound(const engine::Content& content);
  ~Sound() override;
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;
  bool ok() const { return open_; }

  void start(const std::string& player_name, const engine::AudioSource& source, float master_volume) override;
  void stop(const std::string& player_name) override;

 private:
  Mix_Chunk* chunk(const std::string& clip);
  std::string file_of(const std::string& clip) const;

  bool open_ = false;
  std::string dir_;
  std::map<std::string, std::string> files_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, int> channels_;  // player name -> the channel it last used
  Mix_Music* music_ = nullptr;
  std::string music_clip_;
};

}  // namespace frontend::window
