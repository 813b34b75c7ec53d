/*
 * Makes random tokens with OpenSSL's generator and hashes tokens with SHA-256, giving both as
 * text. When OpenSSL reports a failure the functions throw std::runtime_error, so a caller never
 * goes on with a buffer of zero bytes or a partial digest.
 */
#include "backend/http/tokens.h"

#include "wire/detail_hmac.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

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
  std::string out(bytes.size() * 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // The byte 0xA7 becomes "a7": 10 from the high four bits, 7 from the low. Without the unsigned
    // cast a byte above 127 could give a negative index.
    out[2 * i] = kHex[c >> 4];
    out[2 * i + 1] = kHex[c & 15];
  }
  return out;
}
}  // namespace

std::string random_token() { return wire::detail::base64url_encode(random_bytes(32)); }

std::string random_hex(std::size_t bytes) { return to_hex(random_bytes(bytes)); }

std::string token_hash(std::string_view token) {
  // The one-shot SHA256() looks the digest up in the provider tables on every call; fetched once
  // here, and one context per thread.
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  struct Context {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
  };
  // Reused by each call on this thread, as EVP_DigestInit_ex2 starts it afresh, and freed when the
  // thread ends.
  thread_local Context context;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!sha256 || !context.ctx || EVP_DigestInit_ex2(context.ctx, sha256, nullptr) != 1 ||
      EVP_DigestUpdate(context.ctx, token.data(), token.size()) != 1 ||
      EVP_DigestFinal_ex(context.ctx, digest, &length) != 1)
    throw std::runtime_error("SHA-256 is not available");
  return to_hex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

}  // namespace backend::http
