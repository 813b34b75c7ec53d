/*
 * Moves each slot from Idle through Loading and Loaded to Showing and back to Idle, timed by the
 * loop's clock. load and show set a state and a due time; update, called by the loop, finds the
 * slots whose time has come and reports through their events. The outcome is read when a load ends
 * and again when a show starts, so set_outcome in between affects a slot already loaded. The
 * opened event and revenue_paid run inside show, the other events from update.
 */
#include "engine/services/ads.h"

#include "engine/loop/loop.h"

namespace engine::services {

namespace {
// A load answers a moment later, as a real request does.
constexpr double kLoadSeconds = 0.1;

void fire(const std::function<void()>& f) {
  if (f) f();
}
}  // namespace

Result<AdOutcome> parse_ad_outcome(const std::string& text) {
  if (text == "ok") return AdOutcome::Earned;
  if (text == "none") return AdOutcome::NoFill;
  if (text == "fail") return AdOutcome::ShowFails;
  if (text == "close") return AdOutcome::ClosedEarly;
  return Error{"an advertisement outcome is one of ok, none, fail, close: " + text};
}

const char* ad_outcome_name(AdOutcome outcome) {
  switch (outcome) {
    case AdOutcome::Earned: return "ok";
    case AdOutcome::NoFill: return "none";
    case AdOutcome::ShowFails: return "fail";
    case AdOutcome::ClosedEarly: return "close";
  }
  return "ok";
}

AdService::AdService(Loop& loop, AdOutcome outcome, double show_seconds)
    : loop_(loop), outcome_(outcome), show_seconds_(show_seconds), on_update_(loop.on_update([this](float) { update(); })) {}

int AdService::create(std::string unit_id, AdEvents events) {
  slots_.push_back(Slot{std::move(unit_id), std::move(events)});
  return static_cast<int>(slots_.size()) - 1;
}

void AdService::load(int slot) {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
  Slot& s = slots_[static_cast<size_t>(slot)];
  if (s.state != SlotState::Idle) return;
  s.state = SlotState::Loading;
  // A load at 2.0 makes the slot due at 2.1; the first update at or past that time reports it.
  s.due = loop_.time() + kLoadSeconds;
}

bool AdService::show(int slot) {
  // One slot shows at a time, so a loaded slot is refused while another one is up.
  if (!loaded(slot) || showing()) return false;
  Slot& s = slots_[static_cast<size_t>(slot)];
  s.state = SlotState::Showing;
  if (outcome_ == AdOutcome::ShowFails) {
    s.due = loop_.time();  // reported on the next update
    s.earns = false;
    s.fails = true;
    return true;
  }
  ++shows_;
  s.fails = false;
  s.earns = outcome_ == AdOutcome::Earned;
  // With 3 seconds, an earning show ends after 3 and an unrewarded one after 1; NoFill set after
  // the load also takes the short path.
  s.due = loop_.time() + (s.earns ? show_seconds_ : show_seconds_ / 3);
  fire(s.events.opened);
  if (revenue_paid) revenue_paid(s.unit_id);
  return true;
}

AdService::SlotState AdService::state(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return SlotState::Idle;
  return slots_[static_cast<size_t>(slot)].state;
}

bool AdService::showing() const {
  for (const auto& s : slots_)
    if (s.state == SlotState::Showing) return true;
  return false;
}

void AdService::report_load(Slot& s) {
  if (outcome_ == AdOutcome::NoFill) {
    s.state = SlotState::Idle;
    const AdEvents events = s.events;
    fire(events.failed_to_load);
  } else {
    s.state = SlotState::Loaded;
    const AdEvents events = s.events;
    fire(events.loaded);
  }
}

void AdService::report_show_end(Slot& s) {
  s.state = SlotState::Idle;
  // The handlers may load or show this slot again: they work on copies of what they need.
  const AdEvents events = s.events;
  // A failed show never opened, so it ends without closed; a rewarded one reports earned before
  // closed.
  if (s.fails) {
    fire(events.failed_to_show);
    return;
  }
  if (s.earns) fire(events.earned);
  fire(events.closed);
}

void AdService::update() {
  const double now = loop_.time();
  // Indexing and rereading the size let a handler create slots during the walk; s is not used
  // after its report.
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (s.due > now) continue;
    if (s.state == SlotState::Loading) report_load(s);
    else if (s.state == SlotState::Showing) report_show_end(s);
  }
}

}  // namespace engine::services
