/*
 * Hands a notification to the desktop over the user's session bus, falls back to a log line when
 * that fails, and records it either way. show() calls the virtual present(); the desktop kind
 * tries f_Send(), which gets its connection from f_Open(), and logs when the result is false. The
 * bus call blocks its caller, so its wait is capped.
 */
#include "engine/services/notification_sink.h"

#include <systemd/sd-bus.h>

#include "engine/log/log.h"

namespace engine::services {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr int32_t kDefaultTimeout = -1;  // the desktop's own
constexpr uint64_t kCallTimeoutUsec = 500000;  // the main thread waits no longer for the desktop

void log_notification(const Notification& n) { log::info("notification: " + n.title + " - " + n.text); }

// One connection to the user's session bus, opened at the first notification.
class DesktopNotifications : public NotificationSink {
 public:
  explicit DesktopNotifications(std::string app_name) : app_name_(std::move(app_name)) {}
  ~DesktopNotifications() override {
    if (bus_) sd_bus_flush_close_unref(bus_);
  }
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

 protected:
  void present(const Notification& n) override {
    if (!f_Send(n)) log_notification(n);
  }

 private:
  bool f_Open() {
    if (bus_) return true;
    // One failed attempt is final for this object: later notifications go straight to the log
    // without another connection attempt.
    if (tried_) return false;
    tried_ = true;
    const int r = sd_bus_open_user(&bus_);
    if (r < 0) {
      bus_ = nullptr;
      log::info("desktop notifications: no session bus; notifications go to the log");
      return false;
    }
    // 500000 microseconds, so a desktop that does not answer holds up the caller for half a second
    // per notification.
    sd_bus_set_method_call_timeout(bus_, kCallTimeoutUsec);
    return true;
  }

  // In the type string, "as" and "a{sv}" are the actions and hints; each takes an element count
  // first, so the two plain zeros send empty arrays. A replaces_id of 0 makes every call a new
  // notification.
  bool f_Send(const Notification& n) {
    if (!f_Open()) return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
    const int r = sd_bus_call_method(bus_, kService, kPath, kService, "Notify", &error, &reply, "susssasa{sv}i",
                                     app_name_.c_str(), uint32_t{0}, n.large_icon.c_str(), n.title.c_str(),
                                     n.text.c_str(), 0, 0, kDefaultTimeout);
    if (r < 0) log::warn(std::string("desktop notifications: ") + (error.message ? error.message : "refused"));
    // Both releases accept the untouched initial values, so success and failure share one path.
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return r >= 0;
  }

  std::string app_name_;
  sd_bus* bus_ = nullptr;
  bool tried_ = false;
};

}  // namespace

void NotificationSink::show(const Notification& n) {
  present(n);
  shown_.push_back(n);
}

void LoggedNotifications::present(const Notification& n) { log_notification(n); }

std::unique_ptr<NotificationSink> desktop_notifications(std::string app_name) {
  return std::make_unique<DesktopNotifications>(std::move(app_name));
}

}  // namespace engine::services
