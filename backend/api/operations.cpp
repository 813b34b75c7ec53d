// What operators ask of a running server: its counters and whether it can serve.
#include "backend/api/answer.h"
#include "backend/api/services.h"
#include "backend/http/metrics.h"

namespace backend::api {

void add_operation_routes(http::Router& r, store::Store& store, const http::Metrics& metrics) {
  r.add("GET", "/metrics", false, [&store, &metrics](const http::Request&, const http::Caller&) {
    http::Response out{200, metrics.text(store.busy_seconds(), store.leases())};
    out.content_type = "text/plain; version=0.0.4";
    return out;
  });
  // Ready when the database answers; a load balancer sends players elsewhere meanwhile.
  r.add("GET", "/ready", false, [&store](const http::Request&, const http::Caller&) {
    return store.ready() ? done("ready") : http::error_response(503, "the database is not available");
  });
}

}  // namespace backend::api
