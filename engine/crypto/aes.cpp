/*
 * Encrypts and decrypts byte strings through OpenSSL's EVP interface, and converts between bytes
 * and hexadecimal. Both cipher directions check the input length first, then share run, which sets
 * up a fresh context on each call, so no cipher state carries over from one message to the next.
 */
#include "engine/crypto/aes.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace engine::crypto {
namespace {

// Frees the context on every return path of run, the early failures included.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// One whole pass of the cipher over `in`; nothing when any step fails.
std::optional<std::string> run(bool encrypt, const AesKey& key, const AesIv& iv, std::string_view in) {
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
    return std::nullopt;
  // Padding adds 1 to 16 bytes, so one spare block is enough: encrypting 20 bytes gives n = 16 and
  // tail = 16, and the 36-byte buffer is cut to 32.
  std::string out(in.size() + kAesBlock, '\0');
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  int n = 0, tail = 0;
  if (EVP_CipherUpdate(ctx.get(), dst, &n, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1)
    return std::nullopt;
  // Writes the padded last block or, when decrypting, checks and strips the padding, so a wrong
  // key usually fails here.
  if (EVP_CipherFinal_ex(ctx.get(), dst + n, &tail) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> aes128_cbc_encrypt(const AesKey& key, const AesIv& iv, std::string_view plain) {
  // Leaves room for the padding block, so the lengths in run fit OpenSSL's int.
  if (plain.size() > static_cast<size_t>(INT32_MAX) - kAesBlock) return std::nullopt;
  return run(true, key, iv, plain);
}

std::optional<std::string> aes128_cbc_decrypt(const AesKey& key, const AesIv& iv, std::string_view cipher) {
  if (cipher.empty() || cipher.size() % kAesBlock != 0 || cipher.size() > static_cast<size_t>(INT32_MAX))
    return std::nullopt;
  return run(false, key, iv, cipher);
}

bool random_bytes(uint8_t* out, size_t n) { return RAND_bytes(out, static_cast<int>(n)) == 1; }

std::string to_hex(const uint8_t* bytes, size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s(n * 2, '0');
  for (size_t i = 0; i < n; ++i) {
    s[2 * i] = kDigits[bytes[i] >> 4];
    s[2 * i + 1] = kDigits[bytes[i] & 0xF];
  }
  return s;
}

std::optional<AesKey> key_from_hex(std::string_view hex) {
  AesKey key{};
  if (hex.size() != key.size() * 2) return std::nullopt;
  for (size_t i = 0; i < key.size(); ++i) {
    int hi = hex_digit(hex[2 * i]), lo = hex_digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The digits "3c" give 3 and 12, so 48 | 12 = 60.
    key[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return key;
}

}  // namespace engine::crypto
