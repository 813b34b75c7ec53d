#pragma once
// Small device services: vibration and haptics, opening a web address, quitting.
// The desktop stand-in records every request so renderers and tests can show them.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Device {
 public:
  enum class Haptic { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

  // Nothing happens while the player's vibration setting is off.
  void vibrate(int milliseconds = 400) {
    if (vibration_enabled) vibrations.push_back(milliseconds);
  }
  void haptic(Haptic kind) { haptics.push_back(kind); }
  void open_url(const std::string& url) {
    opened_urls.push_back(url);
    if (on_open_url) on_open_url(url);
  }
  void quit() { quit_requested = true; }

  bool vibration_initialised = false;
  bool vibration_enabled = true;
  std::vector<int> vibrations;
  std::vector<Haptic> haptics;
  std::vector<std::string> opened_urls;
  std::function<void(const std::string&)> on_open_url;  // a renderer may show it
  bool quit_requested = false;
};

}  // namespace engine
