#pragma once
// The offerwall's credit callback to the game server: a completed offer of one player, signed
// with the key the offerwall and the server share. Both sides build the signature here.
#include <string>
#include <string_view>

#include "wire/detail_hmac.h"

namespace wire {

inline constexpr const char* kOfferwallCallbackPath = "api/offerwall/callback";

// base64url(HMAC-SHA256(secret, user_id "\n" transaction_id "\n" amount)).
inline std::string offerwall_signature(std::string_view secret, std::string_view user_id,
                                       std::string_view transaction_id, std::string_view amount) {
  std::string input;
  input.append(user_id).append("\n").append(transaction_id).append("\n").append(amount);
  return detail::base64url_encode(detail::hmac_sha256(secret, input));
}

}  // namespace wire
