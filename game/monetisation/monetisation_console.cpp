/*
 * Adds console verbs and state entries for the advertisements, notifications, offerwall and rating
 * prompt. The verbs that stand for a player's action tap the real button through verbs::tap, then
 * run engine frames until the outcome can be read, so they pass through the same handlers as the
 * interface. Each verb answers with a result, a refusal when the thing asked for is not on screen.
 * The registered handlers hold references to the world and the managers, which therefore have to
 * outlive them.
 */
#include "game/monetisation/monetisation_console.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/net/http_client.h"
#include "engine/ui/widget.h"
#include "game/core/daily_panel.h"
#include "game/core/screen.h"
#include "game/monetisation/ad_script.h"
#include "game/monetisation/mobile_notif.h"
#include "game/monetisation/offerwall_manager.h"
#include "game/monetisation/review_manager.h"
#include "game/world.h"

namespace game {

namespace {

// The advertisement button on screen now: offer `p_Offer` (1-based) of the open offer window,
// else the energy-runs-out panel's, else the daily panel's.
engine::Widget* offered_ad(AdScript& ads, DailyPanel& daily, Screen& ui, int p_Offer) {
  const int window = ads.f_Windows().f_OpenWindow();
  // An open window decides alone: an offer number outside its list gives null and does not fall
  // through to the two panels below.
  if (window >= 0) return ads.f_Windows().f_OfferButton(window, p_Offer - 1);
  if (ui.m_BtnAdsEnergy && ui.m_BtnAdsEnergy->active_in_hierarchy()) return ui.m_BtnAdsEnergy;
  if (daily.m_ClaimAds && daily.m_ClaimAds->active_in_hierarchy()) return daily.m_ClaimAds;
  return nullptr;
}

// Presses the offered advertisement's button and watches it to its end, as a player would.
verbs::Result watch_ad(World& world, AdScript& ads, DailyPanel& daily, Screen& ui, int p_Offer) {
  engine::Engine& engine = world.engine();
  engine::Widget* button = offered_ad(ads, daily, ui, p_Offer);
  if (!button) return verbs::refuse(engine, "NoAdOffered");
  // The count is read before the tap, so that a later increase shows that a reward was granted
  // during this verb.
  const int granted = ads.m_RewardsGranted;
  if (auto r = verbs::tap(engine, button, "the advertisement button"); !r) return r;
  // A tap can succeed without a show starting, for instance when the slot behind the button is not
  // loaded.
  if (!ads.f_Showing()) return verbs::refuse(engine, "AdNotShown");
  // The limit is the show's length plus two seconds, so a show of 5 seconds is followed for about
  // 7 at most and one that does not end cannot hold the console.
  const double limit = ads.f_Service().show_seconds() + 2.0;
  for (double t = 0; t < limit && ads.f_Showing(); t += verbs::kFrame) engine.frame(verbs::kFrame);
  engine.run_for(0.6);  // the reward's ending: currencies read back, saves written
  // Closing without a reward is an ordinary answer here, not a refusal.
  return verbs::said(engine, ads.m_RewardsGranted > granted ? "AdRewarded" : "AdNoReward");
}

// One line per scheduled notification: when it fires, its channel and its title.
verbs::Result list_notifications(World& world, MobileNotif& n) {
  const auto& list = n.f_Scheduler().scheduled();
  if (list.empty()) return verbs::said(world.engine(), "NoNotifications");
  std::string out;
  for (const auto& e : list) {
    if (!out.empty()) out += "\n";
    out += engine::format_iso8601(e.fire_at) + "  " + e.channel + "  " + e.title;
  }
  return {true, out};
}

// Without N: the offerwall button, as the interface's. With N: the other party reports offer
// N done and the server is told; the game learns of it when the player comes back.
verbs::Result offerwall_verb(World& world, OfferwallManager& o, const verbs::Args& a) {
  engine::Engine& engine = world.engine();
  if (!a.has(0)) {
    // The button has to be visible as well as built, since the interface may keep it hidden.
    if (!o.m_BtnOfferwall || !o.m_BtnOfferwall->active_in_hierarchy()) return verbs::refuse(engine, "OfferwallNotReady");
    if (auto r = verbs::tap(engine, o.m_BtnOfferwall, "the offerwall button"); !r) return r;
    // The tap does not open the wall at once, so f_Open is read after these seconds have run; a
    // wall still closed by then is answered with a refusal.
    engine.run_for(3.5);  // the loading overlay and the content wait
    return o.f_Open() ? verbs::said(engine, "OfferwallOpen") : verbs::refuse(engine, "OfferwallNotReady");
  }
  if (!o.f_Service().complete_offer(a.integer(0))) return verbs::refuse(engine, "OfferNoPlayer");
  // The exchange is fetched after the offer is completed, so that it belongs to this offer. It may
  // be null, in which case the wait is skipped and the answer is "OfferNotCredited".
  auto ex = o.f_Service().last_callback();
  // Frames have to run for the exchange to progress. The wait ends after 300 of them, and an
  // exchange still unfinished then counts as not credited.
  for (int i = 0; i < 300 && ex && !ex->done(); ++i) engine.frame(verbs::kFrame);
  // A successful status is not enough: the body must hold this exact text, so a reply written with
  // a space after the colon would not match.
  const bool credited = ex && ex->done() && ex->response().succeeded() &&
                        ex->response().body.find("\"credited\":true") != std::string::npos;
  return verbs::said(engine, credited ? "OfferCredited" : "OfferNotCredited", {{"p", std::to_string(a.integer(0))}});
}

// Taps the prompt's button for the answer, as the player would.
verbs::Result answer_review(World& world, Review_Manager& review, const verbs::Args& a) {
  engine::Engine& engine = world.engine();
  if (!review.f_PromptOpen()) return verbs::refuse(engine, "NoRatePrompt");
  const std::string answer = a.has(0) ? a.text(0) : "";
  // Words other than "later" and "done" select the rate button, as does giving no word.
  engine::Widget* button = answer == "later" ? review.m_BtnLater : answer == "done" ? review.m_BtnDone : review.m_BtnRate;
  if (auto r = verbs::tap(engine, button); !r) return r;
  // Later and done just close the prompt, so there is nothing to wait for; rating goes on to the
  // claim.
  if (button != review.m_BtnRate) return verbs::said(engine, "RatePromptClosed");
  engine.run_for(1.0);  // the claim's answer, then the reward
  return verbs::said(engine, "Rated");
}

}  // namespace

void register_review_console(World& world, Review_Manager& review) {
  world.add_verb({"rate", {{"later|done", verbs::Type::Word, true}},
                  "answer the rate-the-game prompt: rate (opens the store page), later, or done (never again)",
                  [&world, &review](const verbs::Args& a) { return answer_review(world, review, a); }});
  // The values are read each time the state is asked for, not at registration.
  world.add_state([&review](nlohmann::ordered_json& s) {
    s["review"] = {{"prompts_shown", review.f_PromptsShown()}, {"prompt_open", review.f_PromptOpen()},
                   {"seconds_to_prompt", review.f_Cooldown()}, {"reviewed", review.f_Reviewed()}};
  });
}

void register_offerwall_console(World& world, OfferwallManager& offerwall) {
  world.add_verb({"offerwall", {{"N", verbs::Type::Int, true}},
                  "open the offerwall; with N, complete its offer N outside the game (as the other party would)",
                  [&world, &offerwall](const verbs::Args& a) { return offerwall_verb(world, offerwall, a); }});
  world.add_state([&offerwall](nlohmann::ordered_json& s) {
    s["offerwall"] = {{"connected", offerwall.isConnected}, {"content_ready", offerwall.isContentReady},
                      {"id_accepted", offerwall.isIDSuccess}, {"open", offerwall.f_Open()},
                      {"rupy_changes_shown", offerwall.f_RupyChangesShown()}};
  });
}

void register_monetisation_console(World& world, AdScript& ads, MobileNotif& notifications, DailyPanel& daily,
                                   Screen& ui) {
  world.add_verb({"notifications", {}, "list the scheduled notifications (when, channel, title)",
                  [&world, &notifications](const verbs::Args&) { return list_notifications(world, notifications); }});
  world.add_verb({"ad", {{"N", verbs::Type::Int, true}},
                  "watch the advertisement offered on screen to its end (in an offer window: its offer N, default 1)",
                  [&world, &ads, &daily, &ui](const verbs::Args& a) {
                    // Offers are numbered from 1 for the person typing; offered_ad subtracts one
                    // before it looks up the button.
                    return watch_ad(world, ads, daily, ui, a.has(0) ? a.integer(0) : 1);
                  }});
  world.add_state([&notifications](nlohmann::ordered_json& s) {
    s["notifications"] = {{"scheduled", notifications.f_Scheduler().scheduled().size()},
                          {"shown", notifications.f_Sink().shown().size()}};
  });
  world.add_state([&ads](nlohmann::ordered_json& s) {
    auto slots = nlohmann::ordered_json::array();
    // The loop runs from 1 to kSlots inclusive because f_SlotState counts slots from 1, so the
    // first array entry is slot 1.
    for (int i = 1; i <= AdScript::kSlots; ++i) slots.push_back(ads.f_SlotState(i));
    s["ad_slots"] = std::move(slots);
    s["ad_outcome"] = engine::services::ad_outcome_name(ads.f_Service().outcome());
    s["ad_rewards"] = ads.m_RewardsGranted;
  });
}

}  // namespace game
