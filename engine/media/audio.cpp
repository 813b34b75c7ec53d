/*
 * Keeps one AudioSource per player name and passes starts and stops on to the output if one is
 * attached. The record changes even when nothing can be heard, so playing() tells what the game
 * asked for, and set_music_on can start the music again from its record. heard() joins a player's
 * mute with the music or effects switch.
 */
#include "engine/media/audio.h"

namespace engine {

void Audio::play(const std::string& clip, bool loop) { play_on(clip, clip, loop); }

void Audio::play_on(const std::string& player_name, const std::string& clip, bool loop) {
  AudioSource& s = players_[player_name];
  played.push_back(clip);
  // The 513th entry drops the oldest 256, leaving 257.
  if (played.size() > 512) played.erase(played.begin(), played.begin() + 256);
  // The music already playing goes on.
  if (player_name == kMusicPlayer && s.playing && s.clip == clip) return;
  s.clip = clip;
  s.loop = loop;
  s.playing = true;
  if (output_ && heard(player_name, s)) output_->start(player_name, s, master_volume);
}

bool Audio::heard(const std::string& player_name, const AudioSource& s) const {
  if (s.mute) return false;
  return player_name == kMusicPlayer ? music_on_ : effects_on_;
}

void Audio::set_music_on(bool on) {
  if (on == music_on_) return;
  music_on_ = on;
  auto it = players_.find(kMusicPlayer);
  if (!output_ || it == players_.end() || !it->second.playing) return;
  if (on && heard(kMusicPlayer, it->second))
    output_->start(kMusicPlayer, it->second, master_volume);
  else if (!on)
    output_->stop(kMusicPlayer);
}

void Audio::set_effects_on(bool on) {
  if (on == effects_on_) return;
  effects_on_ = on;
  // Switching effects on sends no start: those cut off earlier wait for their next play_on.
  if (on || !output_) return;
  for (auto& [name, s] : players_)
    if (name != kMusicPlayer && s.playing) output_->stop(name);
}

void Audio::stop(const std::string& player_name) {
  auto it = players_.find(player_name);
  if (it == players_.end()) return;
  it->second.playing = false;
  if (output_) output_->stop(player_name);
}

bool Audio::playing(const std::string& player_name) const {
  auto it = players_.find(player_name);
  return it != players_.end() && it->second.playing;
}

}  // namespace engine
