#pragma once
// AES-128 in CBC mode with PKCS#7 padding, and cryptographic random bytes (OpenSSL).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

inline constexpr size_t kAesBlock = 16;
using AesKey = std::array<uint8_t, 16>;
using AesIv = std::array<uint8_t, 16>;

// The ciphertext of `plain` (always a whole number of blocks, at least one), or nothing
// when the cipher could not run.
std::optional<std::string> aes128_cbc_encrypt(const AesKey& key, const AesIv& iv, std::string_view plain);
// The plaintext, or nothing when `cipher` is empty, not a whole number of blocks, or its
// padding is wrong (damaged data or another key).
std::optional<std::string> aes128_cbc_decrypt(const AesKey& key, const AesIv& iv, std::string_view cipher);

// Fills `out` with bytes from the system's cryptographic generator; false when it failed.
bool random_bytes(uint8_t* out, size_t n);

// Lower-case hexadecimal digits of the bytes.
std::string to_hex(const uint8_t* bytes, size_t n);
// The bytes of exactly 2*N hexadecimal digits (either case), or nothing.
std::optional<AesKey> key_from_hex(std::string_view hex);

}  // namespace engine::crypto
