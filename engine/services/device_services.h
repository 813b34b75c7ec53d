#pragma once
// Stand-ins of the small platform services: the store page, haptic feedback, the
// install-attribution event and the advertising mediation's start. Each keeps what it was
// asked, for people and tests to read, and writes a log line.
#include <string>
#include <vector>

namespace engine::services {

class DeviceServices {
 public:
  void open_store_page(const std::string& url);
  // A short haptic tick; false when the device has no haptics (set_haptics(false)).
  bool haptic_tick();
  void set_haptics(bool available) { haptics_ = available; }
  void attribution_event(const std::string& name);
  // The mediation service starts with its key for the player's id.
  void start_mediation(const std::string& sdk_key, const std::string& user_id);

  const std::vector<std::string>& store_pages() const { return store_pages_; }
  const std::vector<std::string>& attribution_events() const { return events_; }
  int haptic_ticks() const { return ticks_; }
  const std::string& mediation_user() const { return mediation_user_; }
  bool mediation_started() const { return mediation_started_; }

 private:
  bool haptics_ = true;
  int ticks_ = 0;
  bool mediation_started_ = false;
  std::string mediation_user_;
  std::vector<std::string> store_pages_, events_;
};

}  // namespace engine::services
