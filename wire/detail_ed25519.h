// Ed25519 keys and signatures through OpenSSL, for the identity tokens and store receipts.
// Keys travel as base64url text of their 32 raw bytes. Nothing here throws; a failure is an
// empty result or false. Header-only; include only from .cpp files.
#pragma once

#include "wire/detail_hmac.h"

#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wire {

struct KeyPair {
  std::string private_key;  // base64url of the 32-byte seed: keep it secret
  std::string public_key;   // base64url of the 32-byte public key
};

namespace detail {

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

inline Pkey ed25519_key(std::string_view key_text, bool is_private) {
  const auto raw = base64url_decode(key_text);
  if (!raw || raw->size() != 32) return nullptr;
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw->data());
  return Pkey(is_private ? EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, bytes, 32)
                         : EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes, 32));
}

// The signature of `data` as base64url; empty when the key is unusable.
inline std::string ed25519_sign(std::string_view private_key, std::string_view data) {
  Pkey key = ed25519_key(private_key, true);
  MdCtx ctx(EVP_MD_CTX_new());
  if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return {};
  unsigned char sig[64];
  std::size_t len = sizeof sig;
  if (EVP_DigestSign(ctx.get(), sig, &len, reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1)
    return {};
  return base64url_encode(std::string_view(reinterpret_cast<const char*>(sig), len));
}

inline bool ed25519_verify(std::string_view public_key, std::string_view data, std::string_view signature_text) {
  const auto sig = base64url_decode(signature_text);
  if (!sig || sig->size() != 64) return false;
  Pkey key = ed25519_key(public_key, false);
  MdCtx ctx(EVP_MD_CTX_new());
  if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig->data()), sig->size(),
                          reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

}  // namespace detail

// A fresh key pair from the system's random source; nullopt if the generator fails.
inline std::optional<KeyPair> generate_key_pair() {
  EVP_PKEY* made = nullptr;
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                  EVP_PKEY_CTX_free);
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &made) != 1) return std::nullopt;
  detail::Pkey key(made);
  unsigned char priv[32], pub[32];
  std::size_t priv_len = 32, pub_len = 32;
  if (EVP_PKEY_get_raw_private_key(key.get(), priv, &priv_len) != 1 ||
      EVP_PKEY_get_raw_public_key(key.get(), pub, &pub_len) != 1)
    return std::nullopt;
  KeyPair pair{detail::base64url_encode(std::string_view(reinterpret_cast<const char*>(priv), priv_len)),
               detail::base64url_encode(std::string_view(reinterpret_cast<const char*>(pub), pub_len))};
  OPENSSL_cleanse(priv, sizeof priv);
  return pair;
}

// The public key of a private key; empty when the text is not a key.
inline std::string public_key_of(std::string_view private_key) {
  detail::Pkey key = detail::ed25519_key(private_key, true);
  unsigned char pub[32];
  std::size_t len = 32;
  if (!key || EVP_PKEY_get_raw_public_key(key.get(), pub, &len) != 1) return {};
  return detail::base64url_encode(std::string_view(reinterpret_cast<const char*>(pub), len));
}

// True when the text is a usable public key.
inline bool is_public_key(std::string_view text) { return detail::ed25519_key(text, false) != nullptr; }

}  // namespace wire
