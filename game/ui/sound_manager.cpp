/*
 * Loads the list of sounds from a content file and plays them by name. Effects each get their own
 * audio player, set up once in the constructor, while music shares the single music player, so one
 * tune replaces another. Both play methods look the name up in the list and log a warning when it
 * is not there.
 */
#include "game/ui/sound_manager.h"

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/log/log.h"

namespace game {

SoundManager* SoundManager::m_Instance = nullptr;

// The match is exact, including case; an unknown word gives nullopt.
std::optional<e_AudioType> parse_audio_type(std::string_view p_Name) {
  if (p_Name == "BGM") return e_AudioType::BGM;
  if (p_Name == "SFX") return e_AudioType::SFX;
  return std::nullopt;
}

namespace {

Sound read_sound(const nlohmann::json& j, size_t index) {
  const std::string file = SoundManager::kFile;
  const std::string entry = engine::entry_label(j, "name", index);
  Sound s;
  s.m_name = engine::require<std::string>(j, "name", file, entry);
  // Only the name is required. An entry with nothing else plays the clip of the same name once, at
  // volume and pitch 1, as an effect.
  s.m_Clip = engine::optional_field<std::string>(j, "clip", s.m_name, file, entry);
  s.m_Volume = engine::optional_field<float>(j, "volume", 1.0f, file, entry);
  s.m_Pitch = engine::optional_field<float>(j, "pitch", 1.0f, file, entry);
  s.m_Loop = engine::optional_field<bool>(j, "loop", false, file, entry);
  s.m_Type = engine::optional_name(j, "type", e_AudioType::SFX, parse_audio_type, file, entry);
  return s;
}

}  // namespace

SoundManager::SoundManager(engine::Engine& engine) : engine_(engine) {
  // Without the file the list stays empty, and a request for a sound then ends in a warning.
  if (engine.content().exists(kFile)) {
    const nlohmann::json j = engine.content().load(kFile);
    const auto& list = engine::require_list(j, "sounds", kFile, "sounds");
    for (size_t i = 0; i < list.size(); ++i) m_Sounds.push_back(read_sound(list[i], i));
  }
  for (const Sound& s : m_Sounds) {
    if (s.m_Type == e_AudioType::BGM) continue;  // music plays on the music player
    engine::AudioSource& player = engine.audio().player(s.m_name);
    player.clip = s.m_Clip;
    player.volume = s.m_Volume;
    player.pitch = s.m_Pitch;
    player.loop = s.m_Loop;
  }
  m_Instance = this;
}

SoundManager::~SoundManager() {
  if (m_Instance == this) m_Instance = nullptr;
}

const Sound* SoundManager::f_Find(const std::string& p_Name) const {
  // With duplicate names the first entry in the file wins.
  for (const Sound& s : m_Sounds)
    if (s.m_name == p_Name) return &s;
  return nullptr;
}

void SoundManager::f_PlaySound(const std::string& p_Name) {
  const Sound* s = f_Find(p_Name);
  if (!s) {
    engine::log::warn("no sound named \"" + p_Name + "\"");
    return;
  }
  engine_.audio().play_on(s->m_name, s->m_Clip, s->m_Loop);
}

void SoundManager::f_StopSound(const std::string& p_Name) {
  if (const Sound* s = f_Find(p_Name)) engine_.audio().stop(s->m_name);
}

void SoundManager::f_PlayBGM(const std::string& p_Name) {
  auto& audio = engine_.audio();
  // This comes before the early returns, so the reel sound stops even when the music does not
  // change.
  f_StopSound("Reel");
  // The same tune is left running instead of starting over; if it has stopped, it is started
  // again.
  if (p_Name == t_Name && audio.playing(engine::Audio::kMusicPlayer)) return;
  const Sound* s = f_Find(p_Name);
  // An unknown name, or an effect's name, is refused before the stop below, so the current music
  // plays on and t_Name still matches it.
  if (!s || s->m_Type != e_AudioType::BGM) {
    engine::log::warn("no music named \"" + p_Name + "\"");
    return;
  }
  audio.stop(engine::Audio::kMusicPlayer);
  t_Name = p_Name;
  audio.play_on(engine::Audio::kMusicPlayer, s->m_Clip, s->m_Loop);
}

}  // namespace game
