#include "backend/http/tokens.h"

#include "wire/detail_hmac.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace backend::http {
namespace {
std::string random_bytes(std::size_t n) {
  std::string out(n, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), int(n)) != 1)
    throw std::runtime_error("the random generator failed");
  return out;
}

std::string to_hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}
}  // namespace

std::string random_token() { return wire::detail::base64url_encode(random_bytes(32)); }

std::string random_hex(std::size_t bytes) { return to_hex(random_bytes(bytes)); }

std::string token_hash(std::string_view token) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
  return to_hex(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

}  // namespace backend::http
