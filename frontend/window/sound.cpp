/*
 * Plays named clips as SDL_mixer chunks on a pool of channels, and a single piece of music beside
 * them. Chunks load on first use and stay cached until the destructor, while music is swapped when
 * another clip is asked for. If the device cannot open, open_ stays false and start() and stop()
 * return at once.
 */
#include "frontend/window/sound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/log/log.h"

namespace frontend::window {

Sound::Sound(const engine::Content& content) {
  dir_ = (content.dir() / "window").string();
  if (content.exists("window/sounds.json"))
    files_ = content.load("window/sounds.json").value("clips", std::map<std::string, std::string>{});
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(16);
  open_ = true;
}

// Playback halts first, then the music and chunks are freed, and the device closes last, since
// freeing needs the mixer open.
Sound::~Sound() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  for (auto& [k, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string Sound::file_of(const std::string& clip) const {
  auto it = files_.find(clip);
  return it == files_.end() ? std::string() : dir_ + "/" + it->second;
}

// A failed load is cached as null too, so a clip without a usable file is tried once and then
// stays silent.
Mix_Chunk* Sound::chunk(const std::string& clip) {
  if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
  std::string f = file_of(clip);
  Mix_Chunk* c = f.empty() ? nullptr : Mix_LoadWAV(f.c_str());
  return chunks_[clip] = c;
}

void Sound::start(const std::string& player_name, const engine::AudioSource& s, float master) {
  if (!open_) return;
  // A source at 0.5 under a master of 0.5 gives 0.25 of 128, so 32; as music it is halved again to
  // 16.
  const int volume = static_cast<int>(std::clamp(s.volume * master, 0.0f, 1.0f) * MIX_MAX_VOLUME);
  if (player_name == kMusicPlayer) {
    if (s.clip == music_clip_ && Mix_PlayingMusic()) return;  // the area's music goes on
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    std::string f = file_of(s.clip);
    music_ = f.empty() ? nullptr : Mix_LoadMUS(f.c_str());
    music_clip_ = s.clip;
    if (!music_) return;
    Mix_VolumeMusic(volume / 2);  // music stays under the sounds
    Mix_PlayMusic(music_, s.loop ? -1 : 1);
    return;
  }
  Mix_Chunk* c = chunk(s.clip);
  if (!c) return;
  Mix_VolumeChunk(c, volume);
  // Here the last argument counts extra repeats, so 0 plays once, whereas Mix_PlayMusic counts
  // plays and takes 1 for that.
  int ch = Mix_PlayChannel(-1, c, s.loop ? -1 : 0);
  if (ch >= 0) channels_[player_name] = ch;
}

void Sound::stop(const std::string& player_name) {
  if (!open_) return;
  if (player_name == kMusicPlayer) {
    // The halted music stays loaded; the next start() or the destructor frees it.
    Mix_HaltMusic();
    music_clip_.clear();
    return;
  }
  auto it = channels_.find(player_name);
  if (it == channels_.end()) return;
  Mix_HaltChannel(it->second);
  channels_.erase(it);
}

}  // namespace frontend::window
