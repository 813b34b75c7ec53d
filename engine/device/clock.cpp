/*
 * Reads, corrects and converts moments in UTC milliseconds. Both text parsers for ISO forms meet
 * in parse_iso8601, and it and the HTTP date parser finish in make, the one place that checks
 * ranges. Local time is UTC plus an offset, added just before civil splits a moment into calendar
 * parts, so a DateTime passed between these functions should stay in UTC.
 */
#include "engine/device/clock.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace engine {

using namespace std::chrono;

DateTime ServerCorrectedClock::now() const {
  return time_point_cast<milliseconds>(system_clock::now()) + offset_;
}

void ServerCorrectedClock::observe_server_date(DateTime server_now) {
  // Keeps the difference rather than the server's time, so now() goes on running with the system
  // clock. With the system at 10:00 and the server at 10:05 the offset is +5 min, and system 10:01
  // then reads 10:06. A later call replaces the offset.
  offset_ = server_now - time_point_cast<milliseconds>(system_clock::now());
}

void ManualClock::advance(double seconds) {
  if (seconds <= 0) return;
  fraction_ms_ += seconds * 1000.0;
  double whole = std::floor(fraction_ms_);
  // The part below one millisecond is carried to the next call, or short frames would lose time.
  // Two frames of 1/60 s (16.667 ms) move the clock by 16 ms, leaving 0.667, and then by 17 ms.
  fraction_ms_ -= whole;
  now_ += milliseconds(static_cast<long long>(whole));
}

namespace {
std::optional<DateTime> make(int y, int mo, int d, int h, int mi, int s, int ms) {
  // Second 60 is let through for a leap second; the sum below rolls it over, so 23:59:60 becomes
  // 00:00:00 of the next day.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60) return std::nullopt;
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // The range test above accepts day 31 in every month; this one knows month lengths and leap
  // years, and refuses 30 February.
  if (!ymd.ok()) return std::nullopt;
  return sys_days{ymd} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
}
}  // namespace

std::optional<DateTime> parse_iso8601(std::string_view text) {
  std::string t(text);
  int y, mo, d, h = 0, mi = 0, s = 0, consumed = 0;
  char sep = 0;
  if (std::sscanf(t.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &s, &consumed) < 7) {
    // A bare date must fill the whole text: consumed is the length matched, so a date followed by
    // an incomplete time is refused instead of being read as midnight.
    if (std::sscanf(t.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) < 3 || consumed != static_cast<int>(t.size()))
      return std::nullopt;
    return make(y, mo, d, 0, 0, 0, 0);
  }
  if (sep != 'T' && sep != ' ') return std::nullopt;
  int ms = 0;
  std::string rest = t.substr(static_cast<size_t>(consumed));
  if (!rest.empty() && rest[0] == '.') {
    size_t i = 1;
    int digits = 0;
    while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) {
      // Digits after the third are skipped, not rounded, and the loop below pads short fractions:
      // ".1239" gives 123 ms, ".5" gives 5, then 500.
      if (digits < 3) ms = ms * 10 + (rest[i] - '0');
      ++digits;
      ++i;
    }
    for (int k = digits; k < 3; ++k) ms *= 10;
    rest = rest.substr(i);
  }
  if (!rest.empty() && rest != "Z" && rest != "z" && rest != "+00:00") return std::nullopt;
  return make(y, mo, d, h, mi, s, ms);
}

namespace {
// The offset a text ends with ("+02:00", "-0530", "Z"), and the text without it.
std::optional<seconds> trailing_offset(std::string& t) {
  if (!t.empty() && (t.back() == 'Z' || t.back() == 'z')) {
    t.pop_back();
    return seconds{0};
  }
  const size_t time_at = t.find_first_of("T ");
  const size_t sign = t.find_last_of("+-");
  // A sign counts only after the time separator; otherwise the last hyphen of "2026-12-22" would
  // be taken for an offset.
  if (time_at == std::string::npos || sign == std::string::npos || sign < time_at) return std::nullopt;
  std::string zone = t.substr(sign + 1);
  if (zone.size() == 5 && zone[2] == ':') zone.erase(2, 1);
  if (zone.size() != 4) return std::nullopt;
  for (char c : zone)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  const seconds offset = hours{std::stoi(zone.substr(0, 2))} + minutes{std::stoi(zone.substr(2))};
  const bool west = t[sign] == '-';
  t.resize(sign);
  return west ? -offset : offset;
}

seconds system_offset(DateTime t) {
  const std::time_t at = system_clock::to_time_t(t);
  // tm_gmtoff is in seconds, positive east of UTC, and already includes summer time at that
  // moment.
  std::tm local{};
  return localtime_r(&at, &local) ? seconds{local.tm_gmtoff} : seconds{0};
}
}  // namespace

std::optional<DateTime> parse_local_iso8601(std::string_view text) {
  std::string t(text);
  // Has to come before parse_iso8601, which refuses endings such as "+02:00" and gives no sign of
  // whether a "Z" was there.
  const std::optional<seconds> offset = trailing_offset(t);
  auto wall = parse_iso8601(t);
  if (!wall) return std::nullopt;
  // Local time is UTC plus offset, so the offset is subtracted: 12:00+02:00 is 10:00 UTC, and
  // 10:00-0530 is 15:30 UTC.
  if (offset) return *wall - *offset;
  // The zone's offset at the wall time itself, then at the moment it gives (a change of
  // summer time between the two is read on the later side).
  const DateTime first = *wall - system_offset(*wall);
  return *wall - system_offset(first);
}

std::optional<DateTime> parse_http_date(std::string_view text) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string t(text);
  char wday[4] = {}, mon[4] = {}, zone[4] = {};
  int d, y, h, mi, s;
  // Each %3s fills at most three characters and the terminator of its four-byte buffer. All eight
  // fields must be read, and the month name must match in case.
  if (std::sscanf(t.c_str(), "%3s, %d %3s %d %d:%d:%d %3s", wday, &d, mon, &y, &h, &mi, &s, zone) != 8) return std::nullopt;
  if (std::strcmp(zone, "GMT") != 0) return std::nullopt;
  for (int m = 0; m < 12; ++m)
    if (std::strcmp(mon, kMonths[m]) == 0) return make(y, m + 1, d, h, mi, s, 0);
  return std::nullopt;
}

std::chrono::seconds Clock::utc_offset(DateTime t) const {
  if (fixed_offset_) return *fixed_offset_;
  if (!system_zone()) return std::chrono::seconds{0};
  return system_offset(t);
}

CivilTime Clock::local_now() const {
  // The clock is read once, so that the offset belongs to the same moment it is added to.
  const DateTime t = now();
  return civil(t + utc_offset(t));
}

CivilTime civil(DateTime t) {
  // Rounds down, not towards zero, so the rest of the day is never negative: 1 ms before the epoch
  // gives 1969-12-31 23:59:59.999.
  auto days = floor<std::chrono::days>(t);
  year_month_day ymd{days};
  auto rest = t - days;
  auto h = duration_cast<hours>(rest);
  rest -= h;
  auto mi = duration_cast<minutes>(rest);
  rest -= mi;
  auto s = duration_cast<seconds>(rest);
  rest -= s;
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(h.count()),
          static_cast<int>(mi.count()), static_cast<int>(s.count()), static_cast<int>(rest.count())};
}

std::string format_iso8601(DateTime t) {
  CivilTime c = civil(t);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", c.year, c.month, c.day, c.hour, c.minute,
                c.second, c.millisecond);
  return buf;
}

}  // namespace engine
