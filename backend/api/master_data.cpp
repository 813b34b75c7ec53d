// The master data: every price id the client's catalogues look up, from the content file.
#include "backend/api/services.h"

namespace backend::api {

void add_master_data_routes(http::Router& r, Services& s) {
  // liveness for load balancers: no token, no database
  r.add(
      "GET", "/api/health", false,
      [](const http::Request&, const http::Caller&) { return http::Response{200, R"({"status":0})"}; },
      http::Router::Work::Quick);
  r.add(
      "GET", "/api/masterdata", true,
      [&s](const http::Request&, const http::Caller&) { return http::Response{200, s.master_data}; },
      http::Router::Work::Read);
}

}  // namespace backend::api
