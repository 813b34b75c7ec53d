// What the endpoint groups share: the store, the game rules, the clock and the public keys.
// Each group adds its routes to the router.
#pragma once

#include "backend/api/grant_guards.h"
#include "backend/api/public_key.h"
#include "backend/api/rate_limit.h"
#include "backend/config.h"
#include "backend/http/router.h"
#include "backend/store/store.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <memory>
#include <string>

namespace backend::http {
class Metrics;
}

namespace backend::api {

struct Services {
  store::Store& store;
  const GameConfig& config;
  std::function<int64_t()> clock;  // seconds since the epoch
  PublicKey identity_public_key;  // none: no signed login is accepted
  PublicKey store_public_key;     // none: no purchase is accepted
  bool accept_sandbox_receipts = false;
  bool accept_plain_guest_ids = false;  // guest ids without the device's identity token
  std::string master_data;  // the master-data answer, as JSON text
  std::string offerwall_secret;  // signs the offerwall's credit callbacks; empty: all refused
  std::unique_ptr<RateLimit> new_guests;  // guest accounts created, by remote address
  std::unique_ptr<PointBudget> event_points;     // event points each account may still report

  int64_t now() const { return clock(); }
  // The server day: days since the epoch in the configured zone.
  int64_t today() const;
};

// The account's Rupy, Ananas and bottles as "api/users/validatecurrency" answers them in
// "data"; nullopt without the account.
std::optional<nlohmann::ordered_json> balances_data(Services& s, int64_t account);

void add_login_routes(http::Router& router, Services& services);
void add_save_routes(http::Router& router, Services& services);
void add_currency_routes(http::Router& router, Services& services);
void add_claim_routes(http::Router& router, Services& services);
void add_event_routes(http::Router& router, Services& services);
void add_campaign_routes(http::Router& router, Services& services);
void add_user_routes(http::Router& router, Services& services);
void add_purchase_routes(http::Router& router, Services& services);
void add_offerwall_routes(http::Router& router, Services& services);
void add_master_data_routes(http::Router& router, Services& services);
void add_operation_routes(http::Router& router, store::Store& store, const http::Metrics& metrics);

inline void add_all_routes(http::Router& router, Services& services) {
  add_login_routes(router, services);
  add_save_routes(router, services);
  add_currency_routes(router, services);
  add_offerwall_routes(router, services);
  add_claim_routes(router, services);
  add_event_routes(router, services);
  add_campaign_routes(router, services);
  add_user_routes(router, services);
  add_purchase_routes(router, services);
  add_master_data_routes(router, services);
}

}  // namespace backend::api
