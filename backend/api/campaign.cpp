// Campaigns from the configuration, with the caller's milestone states: 1 while a milestone
// is unclaimed, 0 once claimed.
#include "backend/api/answer.h"
#include "backend/api/milestones.h"
#include "backend/api/services.h"

namespace backend::api {
namespace {

// Campaign ids that get a key in the status answer even when no milestone belongs to them.
constexpr const char* kKinds[] = {"dl", "fb", "ig", "twt"};

// Listing and claiming must build the same code, or a claimed milestone would show as open.
// Changing the prefix would orphan the claims already stored.
std::string claim_code(const MilestoneRef& m) { return "campaign:" + m.name(); }

http::Response list(Services& s, int64_t account) {
  ordered_json campaigns = ordered_json::array();
  for (const Campaign& c : s.config.campaigns) {
    ordered_json j;
    j["id"] = c.id;
    j["name"] = c.name;
    j["counter"] = c.counter;
    campaigns.push_back(std::move(j));
  }
  ordered_json status;
  // Without this, a kind with no milestones would be missing from the answer instead of being an
  // empty array. An id outside kKinds still gets its array from the first push_back below.
  for (const char* kind : kKinds) status[kind] = ordered_json::array();
  // States carry no milestone name, so a client can tell them apart only by position, which
  // follows the order of all_milestones.
  for (const MilestoneRef& m : all_milestones(s.config))
    status[m.campaign->id].push_back(s.store.claim_count(account, claim_code(m), 0) > 0 ? 0 : 1);
  ordered_json j;
  j["campaigns"] = std::move(campaigns);
  j["user_campaign_status"] = std::move(status);
  return answer(j);
}

http::Response claim(Services& s, const http::Request& req, int64_t account) {
  auto form = read_form(req, {"reward"});
  if (auto* err = std::get_if<http::Response>(&form)) return *err;
  auto m = find_milestone(s.config, std::get<http::Form>(form).find("reward")->second);
  if (!m) return http::error_response(400, "unknown campaign milestone");
  if (!m->reached()) return http::error_response(409, "the milestone is not reached yet");
  // Checking and recording are one store call, so no separate look at claim_count comes first; a
  // repeated request gets 409.
  if (!s.store.claim(account, {claim_code(*m), 0, 1}, s.now())) return http::error_response(409, "already claimed");
  return done("milestone claimed");
}

}  // namespace

// The handlers keep a reference to the services, which must therefore outlive the router.
void add_campaign_routes(http::Router& r, Services& s) {
  r.add("GET", "/api/campaign", true, [&s](const http::Request&, const http::Caller& c) { return list(s, c.account); });
  r.add("POST", "/api/campaign", true,
        [&s](const http::Request& req, const http::Caller& c) { return claim(s, req, c.account); });
}

}  // namespace backend::api
