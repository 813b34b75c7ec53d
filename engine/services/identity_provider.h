#pragma once
// A small identity provider, the stand-in of a platform's account service. It keeps its own
// folder (its signing key and its accounts) apart from the game, authenticates a person by
// account name and password before it issues an identity token (wire/identity_token.h), and
// signs tokens with its private key, which never leaves it; the game server checks them with
// `public_key()`.
//
// Passwords are kept as salted scrypt hashes (OpenSSL's KDF). A name signed in for the first
// time is registered with the password given. A guest is authenticated by its device's own key
// pair instead. After a sign-in the provider hands out a
// device credential (random, kept only as a hash here) with which that device may later
// sign in silently, as a platform keeps a device signed in.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/result.h"

namespace engine::services {

struct IssuedIdentity {
  std::string token;              // empty when refused
  std::string device_credential;  // for a later silent sign-in of this device
  std::string error;
};

class IdentityProvider {
 public:
  // Opens (or creates) the provider's folder: `key` and `accounts.json`. An error when the key
  // can be neither read nor made.
  static engine::Result<std::unique_ptr<IdentityProvider>> open(const std::filesystem::path& dir);

  const std::string& public_key() const { return public_key_; }

  // `provider` is wire::kProviderAccount or wire::kProviderSocial. Thread-safe.
  IssuedIdentity sign_in(const std::string& name, const std::string& password, std::string_view provider);
  IssuedIdentity sign_in_device(const std::string& name, const std::string& device_credential,
                                std::string_view provider);
  // A guest: the device proves it holds the private key of `device_public_key` by its
  // signature of guest_challenge(now) (a minute either way is accepted).
  IssuedIdentity sign_in_guest(const std::string& device_public_key, const std::string& signature);
  static std::string guest_challenge(int64_t now);

  static constexpr int64_t kTokenLifetime = 3600;

 private:
  IdentityProvider() = default;
  IssuedIdentity issue(const std::string& name, std::string_view provider, bool new_device);
  bool save_accounts();
  struct Account {
    std::string salt, hash;  // base64url; the hash is scrypt(password, salt) with cost `cost`
    uint64_t cost = 0;
    std::vector<std::string> devices;  // SHA-256 (base64url) of the device credentials handed out
  };
  std::filesystem::path dir_;
  std::string private_key_, public_key_;
  std::mutex mutex_;
  std::map<std::string, Account> accounts_;
};

}  // namespace engine::services
