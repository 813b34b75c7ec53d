#pragma once
// The advertising service's local stand-in: rewarded-advertisement slots that load, show for
// a few seconds of game time and report what happened, with the outcome chosen by a setting
// (`--ads ok|none|fail|close`), so every path of the game's reactions runs here and in tests.
//
//   ok     every load succeeds; a show opens, lasts `show_seconds`, reports the reward, closes
//   none   no advertisement to fill: every load fails
//   fail   loads succeed, a show fails at once
//   close  loads succeed, the viewer closes the advertisement before its end: no reward
//
// Events are reported from the loop's updates (the main thread), never inside the call that
// caused them.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/result.h"
#include "engine/loop/connection.h"

namespace engine {
class Loop;
}

namespace engine::services {

enum class AdOutcome { Earned, NoFill, ShowFails, ClosedEarly };

// "ok", "none", "fail", "close".
Result<AdOutcome> parse_ad_outcome(const std::string& text);
const char* ad_outcome_name(AdOutcome outcome);

// What one slot reports; each may be empty.
struct AdEvents {
  std::function<void()> loaded, failed_to_load, opened, failed_to_show, earned, closed;
};

class AdService {
 public:
  enum class SlotState { Idle, Loading, Loaded, Showing };

  AdService(Loop& loop, AdOutcome outcome, double show_seconds = 3.0);
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  // A new slot for a unit id; the handle is its index.
  int create(std::string unit_id, AdEvents events);
  // Starts loading; ignored while the slot loads, is loaded or shows.
  void load(int slot);
  // Shows a loaded slot; false (and nothing reported) when it is not loaded.
  bool show(int slot);
  SlotState state(int slot) const;
  bool loaded(int slot) const { return state(slot) == SlotState::Loaded; }
  bool showing() const;

  // The mediation's revenue report of a shown advertisement (its unit id); may be empty.
  std::function<void(const std::string& unit_id)> revenue_paid;

  void set_outcome(AdOutcome outcome) { outcome_ = outcome; }
  AdOutcome outcome() const { return outcome_; }
  double show_seconds() const { return show_seconds_; }
  // Shows that have opened, for operators and tests.
  int shows_started() const { return shows_; }

 private:
  struct Slot {
    std::string unit_id;
    AdEvents events;
    SlotState state = SlotState::Idle;
    double due = 0;        // game time of the next report
    bool earns = false;    // the show running reports the reward at its end
    bool fails = false;    // the show running fails
  };
  void update();
  void report_load(Slot& s);
  void report_show_end(Slot& s);
  Loop& loop_;
  AdOutcome outcome_;
  double show_seconds_;
  int shows_ = 0;
  std::vector<Slot> slots_;
  Connection on_update_;
};

}  // namespace engine::services
