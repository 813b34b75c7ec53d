#pragma once
// The tamper-resistant clock: the present date and time, independent of the device clock.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;

struct CivilTime;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() const = 0;
  // The device's local time zone, as its offset from UTC at moment `t`: the one set with
  // set_utc_offset, else the system's zone (the production clock) or UTC (a manual clock).
  std::chrono::seconds utc_offset(DateTime t) const;
  void set_utc_offset(std::chrono::seconds offset) { fixed_offset_ = offset; }
  // Calendar parts of `now()` on the device's local time (midnight, days of the month).
  CivilTime local_now() const;
  // Moves the clock with the game's frames (only clocks that follow the game react).
  virtual void advance(double seconds) {}
  // A server's `Date` header was seen (only clocks that trust the server react).
  virtual void observe_server_date(DateTime server_now) {}

 protected:
  // Whether the zone comes from the system when none was set.
  virtual bool system_zone() const { return false; }

 private:
  std::optional<std::chrono::seconds> fixed_offset_;
};

// Production clock: the system's UTC time, corrected by the offset to the game server's
// clock once a `Date` header was seen.
class ServerCorrectedClock : public Clock {
 public:
  DateTime now() const override;
  void observe_server_date(DateTime server_now) override;
  std::chrono::milliseconds offset() const { return offset_; }

 protected:
  bool system_zone() const override { return true; }

 private:
  std::chrono::milliseconds offset_{0};
};

// A clock that starts at a fixed moment and then moves only with game time (tests, --time).
// Its local time is UTC unless it follows the system's zone (a player's chosen start).
class ManualClock : public Clock {
 public:
  explicit ManualClock(DateTime start, bool p_SystemZone = false) : now_(start), system_zone_(p_SystemZone) {}
  DateTime now() const override { return now_; }
  void advance(double seconds) override;
  void set(DateTime t) { now_ = t; }

 protected:
  bool system_zone() const override { return system_zone_; }

 private:
  DateTime now_;
  double fraction_ms_ = 0;
  bool system_zone_;
};

// "2026-12-22T23:50:00Z", "2026-12-22T23:50:00", "2026-12-22 23:50:00.250" (UTC).
std::optional<DateTime> parse_iso8601(std::string_view text);
// A moment as a person writes it: the forms above, read on the system's local time unless
// they end in "Z" or an offset from UTC ("+02:00", "-0530").
std::optional<DateTime> parse_local_iso8601(std::string_view text);
// An HTTP date: "Tue, 22 Dec 2026 23:50:00 GMT".
std::optional<DateTime> parse_http_date(std::string_view text);
std::string format_iso8601(DateTime t);

// Calendar parts of a moment (UTC; add an offset for another zone).
struct CivilTime {
  int year, month, day, hour, minute, second, millisecond;
};
CivilTime civil(DateTime t);

}  // namespace engine
