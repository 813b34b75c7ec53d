#include "engine/media/audio.h"

namespace engine {

void Audio::play(const std::string& clip, bool loop) { play_on(clip, clip, loop); }

void Audio::play_on(const std::string& player_name, const std::string& clip, bool loop) {
  AudioSource& s = players_[player_name];
  s.clip = clip;
  s.loop = loop;
  s.playing = true;
  played.push_back(clip);
  if (played.size() > 512) played.erase(played.begin(), played.begin() + 256);
  if (output_ && !s.mute) output_->start(player_name, s, master_volume);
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
