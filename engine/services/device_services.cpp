/*
 * Keeps each request in memory for the getters and logs all but the haptic ticks.
 */
#include "engine/services/device_services.h"

#include "engine/log/log.h"

namespace engine::services {

void DeviceServices::open_store_page(const std::string& url) {
  store_pages_.push_back(url);
  log::info("store page opened: " + url);
}

bool DeviceServices::haptic_tick() {
  if (!haptics_) return false;
  ++ticks_;
  return true;
}

void DeviceServices::attribution_event(const std::string& name) {
  events_.push_back(name);
  log::info("attribution event: " + name);
}

void DeviceServices::start_mediation(const std::string& sdk_key, const std::string& user_id) {
  // An empty key clears the started flag even after an earlier start; the user id is kept either
  // way.
  mediation_started_ = !sdk_key.empty();
  mediation_user_ = user_id;
  log::info(mediation_started_ ? "mediation started" : "mediation not started: no key");
}

}  // namespace engine::services
