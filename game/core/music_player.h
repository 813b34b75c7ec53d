#pragma once
// What the areas and the map ask of the sound player: the music of the place they show.
#include <string>

namespace game {

class MusicPlayer {
 public:
  // Stops the reel; the music already playing goes on; otherwise every music stops and
  // this one plays.
  virtual void f_PlayBGM(const std::string& p_Name) = 0;

 protected:
  ~MusicPlayer() = default;
};

}  // namespace game
