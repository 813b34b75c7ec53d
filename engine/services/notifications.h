#pragma once
// The platform's local-notification scheduler, as a stand-in: channels and scheduled
// notifications are kept in one JSON file (normally <data folder>/notifications.json) so a
// person or a test can read what would fire and when. Cancelling removes every notification.
// The push-messaging subscription is a stand-in too: it reports a token once subscribed and
// hands on the messages given to it.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/device/clock.h"

namespace engine::services {

struct NotificationChannel {
  std::string id, name, description;
  int importance = 3;
};

struct Notification {
  std::string channel, title, text, small_icon, large_icon;
  DateTime fire_at;
};

class LocalNotifications {
 public:
  // Reads what the file holds (a missing or unreadable file holds nothing). An empty path
  // keeps everything in memory only.
  explicit LocalNotifications(std::filesystem::path file);
  void register_channel(NotificationChannel channel);
  // False (and nothing kept) when the channel was never registered, as the platform drops it.
  bool schedule(Notification n);
  void cancel_all();
  // Takes out (as fired) the notifications due at `now`, in the order they were scheduled.
  std::vector<Notification> take_due(DateTime now);
  const std::vector<Notification>& scheduled() const { return scheduled_; }
  const std::vector<NotificationChannel>& channels() const { return channels_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  void write() const;
  std::filesystem::path file_;
  std::vector<NotificationChannel> channels_;
  std::vector<Notification> scheduled_;
};

class PushMessaging {
 public:
  std::function<void(const std::string& token)> token_received;
  std::function<void(const std::string& sender)> message_received;
  void subscribe(const std::string& device_id);
  // A message arrives from `sender` (tests and operators).
  void deliver(const std::string& sender) const;
  const std::string& token() const { return token_; }

 private:
  std::string token_;
};

}  // namespace engine::services
