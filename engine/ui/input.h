#pragma once
#include <set>
#include <string>

namespace engine {

// Key presses: a key pressed before a frame reads as "went down" during that frame.
class Input {
 public:
  void press(const std::string& key) { pending_.insert(key); }
  bool key_down(const std::string& key) const { return down_.count(key) > 0; }
  // Called by the engine at the start of a frame.
  void begin_frame() {
    down_.swap(pending_);
    pending_.clear();
  }

 private:
  std::set<std::string> pending_, down_;
};

}  // namespace engine
