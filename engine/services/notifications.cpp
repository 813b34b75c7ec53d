/*
 * Keeps notification channels and scheduled notifications in memory and mirrors them to a JSON
 * file. The constructor loads the file, and each change then rewrites it whole through write(). A
 * channel has to be registered before schedule() accepts a notification on it, and take_due()
 * later removes those whose time has come. PushMessaging is separate: it keeps a token and passes
 * calls on to its callbacks.
 */
#include "engine/services/notifications.h"

#include <nlohmann/json.hpp>

#include "engine/device/atomic_file.h"
#include "engine/log/log.h"

namespace engine::services {

namespace {

// A missing key and a value of another type both give an empty text, so a damaged entry cannot
// throw while loading.
std::string text_of(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

LocalNotifications::LocalNotifications(std::filesystem::path file) : file_(std::move(file)) {
  auto bytes = read_file(file_);
  if (!bytes) return;
  // With exceptions off, malformed text gives a discarded value, which fails the object test below
  // and leaves both lists empty.
  nlohmann::json j = nlohmann::json::parse(*bytes, nullptr, false);
  if (!j.is_object()) return;
  if (auto c = j.find("channels"); c != j.end() && c->is_array())
    for (const auto& e : *c) {
      if (!e.is_object()) continue;
      NotificationChannel ch{text_of(e, "id"), text_of(e, "name"), text_of(e, "description")};
      if (auto i = e.find("importance"); i != e.end() && i->is_number_integer()) ch.importance = i->get<int>();
      channels_.push_back(std::move(ch));
    }
  if (auto s = j.find("scheduled"); s != j.end() && s->is_array())
    for (const auto& e : *s) {
      if (!e.is_object()) continue;
      auto at = parse_iso8601(text_of(e, "fire_at"));
      // Without a readable time the entry could never be judged due, so it is left out.
      if (!at) continue;
      scheduled_.push_back({text_of(e, "channel"), text_of(e, "title"), text_of(e, "text"), text_of(e, "small_icon"),
                            text_of(e, "large_icon"), *at});
    }
}

void LocalNotifications::register_channel(NotificationChannel channel) {
  // A known id is replaced in its place, so registering the same channels at each start adds no
  // duplicates.
  for (auto& c : channels_)
    if (c.id == channel.id) {
      c = std::move(channel);
      write();
      return;
    }
  channels_.push_back(std::move(channel));
  write();
}

bool LocalNotifications::schedule(Notification n) {
  bool known = false;
  for (const auto& c : channels_) known = known || c.id == n.channel;
  if (!known) {
    log::warn("a notification on the unregistered channel " + n.channel + " is dropped");
    return false;
  }
  scheduled_.push_back(std::move(n));
  write();
  return true;
}

void LocalNotifications::cancel_all() {
  // Nothing to cancel needs no write, unless the file does not exist yet: then one with empty
  // lists is created.
  if (scheduled_.empty() && std::filesystem::exists(file_)) return;
  scheduled_.clear();
  write();
}

std::vector<Notification> LocalNotifications::take_due(DateTime now) {
  std::vector<Notification> due;
  std::erase_if(scheduled_, [&due, now](const Notification& n) {
    // A time equal to `now` counts as due.
    if (n.fire_at > now) return false;
    due.push_back(n);
    return true;
  });
  // Polling with nothing due leaves the file alone. Otherwise it is rewritten before the caller
  // gets the list, so a restart does not load the same notifications again.
  if (!due.empty()) write();
  return due;
}

void LocalNotifications::write() const {
  if (file_.empty()) return;
  nlohmann::json j{{"channels", nlohmann::json::array()}, {"scheduled", nlohmann::json::array()}};
  for (const auto& c : channels_)
    j["channels"].push_back({{"id", c.id}, {"name", c.name}, {"importance", c.importance}, {"description", c.description}});
  for (const auto& n : scheduled_)
    j["scheduled"].push_back({{"channel", n.channel}, {"title", n.title}, {"text", n.text},
                              {"small_icon", n.small_icon}, {"large_icon", n.large_icon},
                              {"fire_at", format_iso8601(n.fire_at)}});
  write_file_atomic(file_, j.dump(1));
}

void PushMessaging::subscribe(const std::string& device_id) {
  // The token is stored before the callback runs, so the callback may already read token().
  token_ = "local-push-" + device_id;
  if (token_received) token_received(token_);
}

void PushMessaging::deliver(const std::string& sender) const {
  if (message_received) message_received(sender);
}

}  // namespace engine::services
