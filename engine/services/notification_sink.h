#pragma once
// Where a scheduled notification goes when it comes due while the game runs: the desktop's
// notification service when a window runs on a desktop that offers one, else the log (the
// console and the terminal view). Either way the sink keeps what it was given, for the
// console's `state` and tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/notifications.h"

namespace engine::services {

class NotificationSink {
 public:
  virtual ~NotificationSink() = default;
  // Shows `n` now.
  void show(const Notification& n);
  const std::vector<Notification>& shown() const { return shown_; }

 protected:
  virtual void present(const Notification& n) = 0;

 private:
  std::vector<Notification> shown_;
};

// Writes a log line per notification.
class LoggedNotifications : public NotificationSink {
 protected:
  void present(const Notification& n) override;
};

// The desktop's notification service on the session bus, named `app_name`; a notification
// it does not take (no session bus, no service) goes to the log instead.
std::unique_ptr<NotificationSink> desktop_notifications(std::string app_name);

}  // namespace engine::services
