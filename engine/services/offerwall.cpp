/*
 * Plays an offerwall locally: connection and content requests are answered from the frame loop,
 * while a completed offer is posted to the game server as a signed form. connect() and
 * request_content() only fill the single slot `pending_`, which update() empties on the next frame
 * and answers through `events`. Content needs a connection first, and complete_offer() needs a
 * user id.
 */
#include "engine/services/offerwall.h"

#include <cctype>

#include "engine/engine.h"
#include "engine/net/http_client.h"
#include "wire/offerwall_callback.h"

namespace engine::services {

namespace {

std::string escaped(const std::string& s) {
  std::string out;
  // The unsigned type keeps bytes above 127 valid for isalnum and for the table index. A slash,
  // 0x2F, splits into 2 and 15 and becomes "%2F".
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

OfferwallService::OfferwallService(Engine& engine, std::string server_url, std::string secret, bool connects)
    : engine_(engine),
      server_url_(std::move(server_url)),
      secret_(std::move(secret)),
      connects_(connects),
      http_(std::make_unique<net::HttpClient>(engine)),
      update_(engine.loop().on_update([this](float) { update(); })) {}

// Defined here because the header only forward-declares HttpClient, which unique_ptr must see
// complete to delete.
OfferwallService::~OfferwallService() = default;

void OfferwallService::connect() { pending_ = Pending::Connect; }

void OfferwallService::request_content() {
  if (connected_) pending_ = Pending::Content;
}

// Answers come on the next frame, as a real service's callbacks do.
void OfferwallService::update() {
  const Pending p = pending_;
  // Cleared before the callbacks run, so a request made inside one, such as request_content() from
  // `connected`, survives for the next frame.
  pending_ = Pending::None;
  if (p == Pending::Connect) {
    connected_ = connects_;
    auto& f = connected_ ? events.connected : events.connect_failed;
    if (f) f();
  } else if (p == Pending::Content) {
    content_ready_ = true;
    if (events.content_ready) events.content_ready();
  }
}

void OfferwallService::set_user_id(const std::string& id) {
  // An empty id also replaces an earlier one, after which complete_offer() returns false.
  user_id_ = id;
  auto& f = id.empty() ? events.id_refused : events.id_accepted;
  if (f) f();
}

void OfferwallService::show() {
  ++shown_;
  engine_.loop().notify_pause(true);
}

bool OfferwallService::complete_offer(int n) {
  if (user_id_.empty() || n < 1) return false;
  const std::string tx = "offer-" + std::to_string(n) + "-" + user_id_;
  const std::string amount = std::to_string(kRupyPerOfferStep * n);
  // The signature covers the plain values; escaping is applied only for the form. For n = 2 and
  // user "ab" these are "offer-2-ab" and amount "10".
  const std::string body = "user_id=" + escaped(user_id_) + "&transaction_id=" + escaped(tx) + "&amount=" + amount +
                           "&signature=" + escaped(wire::offerwall_signature(secret_, user_id_, tx, amount));
  last_ = http_->start({"POST", server_url_ + wire::kOfferwallCallbackPath,
                        {{"Content-Type", "application/x-www-form-urlencoded"}}, body, true, 10000});
  return true;
}

}  // namespace engine::services
