#pragma once
// The sound player: the authored sounds (content/sounds.json), each with its own player on
// the engine's audio layer, played by name; music plays on the one music player.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/music_player.h"

namespace engine {
class Engine;
}

namespace game {

enum class e_AudioType { BGM, SFX };
std::optional<e_AudioType> parse_audio_type(std::string_view p_Name);

struct Sound {
  std::string m_name;  // the name the game plays it by
  std::string m_Clip;  // the clip (the window maps clips to files)
  float m_Volume = 1, m_Pitch = 1;
  bool m_Loop = false;
  e_AudioType m_Type = e_AudioType::SFX;
};

class SoundManager : public MusicPlayer {
 public:
  static SoundManager* m_Instance;
  static constexpr const char* kFile = "sounds.json";

  // Reads the sound list (a ContentError on a bad entry) and creates each sound's player.
  explicit SoundManager(engine::Engine& engine);
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Plays the sound of that name from its start; an unknown name is logged and skipped.
  void f_PlaySound(const std::string& p_Name);
  void f_StopSound(const std::string& p_Name);
  // Stops the reel; the music already playing goes on; otherwise every music stops and
  // this one plays.
  void f_PlayBGM(const std::string& p_Name) override;

  const Sound* f_Find(const std::string& p_Name) const;
  std::vector<Sound> m_Sounds;
  std::string t_Name;  // the music playing

 private:
  engine::Engine& engine_;
};

}  // namespace game
