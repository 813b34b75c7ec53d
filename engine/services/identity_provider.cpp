/*
 * Issues signed identity tokens for named accounts and for guests, keeping the accounts in
 * accounts.json next to the signing key. open loads both; sign_in checks a password, or registers
 * the name on first use, and hands out a device credential that sign_in_device later accepts
 * instead of the password. Both hold mutex_ while they read or change accounts_, and end in issue
 * when they succeed. Guests have no stored record: sign_in_guest verifies a signature and puts the
 * public key in the token. Refused sign-ins come back as an empty token with error set.
 */
#include "engine/services/identity_provider.h"

#include "engine/device/atomic_file.h"
#include "engine/services/key_file.h"
#include "wire/identity_token.h"

#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <chrono>

namespace engine::services {

namespace {

constexpr uint64_t kScryptCost = 1 << 14;  // with r 8: 16 MiB and tens of milliseconds per try
constexpr uint32_t kScryptBlock = 8, kScryptParallel = 1;
// Remembered devices per account; issue drops the oldest beyond this.
constexpr std::size_t kMaxDevices = 8;

int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string random_text(std::size_t bytes) {
  std::string raw(bytes, '\0');
  // Empty on failure, which sign_in checks for the salt.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), int(bytes)) != 1) return {};
  return wire::detail::base64url_encode(raw);
}

std::string sha256_text(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return wire::detail::base64url_encode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

// scrypt through OpenSSL's KDF interface; empty on failure.
std::string scrypt(const std::string& password, const std::string& salt_text, uint64_t cost) {
  const auto salt = wire::detail::base64url_decode(salt_text);
  EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "SCRYPT", nullptr);
  EVP_KDF_CTX* ctx = kdf ? EVP_KDF_CTX_new(kdf) : nullptr;
  // The context holds its own reference to the algorithm, so this one can go at once; both free
  // calls accept null.
  EVP_KDF_free(kdf);
  if (!ctx || !salt) {
    EVP_KDF_CTX_free(ctx);
    return {};
  }
  uint32_t block = kScryptBlock, parallel = kScryptParallel;
  // scrypt needs about 128 * N * r bytes: 16 MiB at cost 16384. A stored cost of 32768 needs 32
  // MiB and still fits under this 64 MiB limit.
  uint64_t maxmem = 64u << 20;
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, const_cast<char*>(password.data()), password.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(salt->data()), salt->size()),
      OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &cost),
      OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &block),
      OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &parallel),
      OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &maxmem),
      OSSL_PARAM_construct_end()};
  unsigned char out[32];
  const bool ok = EVP_KDF_derive(ctx, out, sizeof out, params) == 1;
  EVP_KDF_CTX_free(ctx);
  return ok ? wire::detail::base64url_encode(std::string_view(reinterpret_cast<const char*>(out), sizeof out))
            : std::string();
}

IssuedIdentity refused(std::string why) {
  IssuedIdentity r;
  r.error = std::move(why);
  return r;
}

}  // namespace

engine::Result<std::unique_ptr<IdentityProvider>> IdentityProvider::open(const std::filesystem::path& dir) {
  auto key = load_or_make_private_key(dir / "key");
  if (!key) return engine::Error{"the identity provider's key " + (dir / "key").string() + " can be neither read nor made"};
  std::unique_ptr<IdentityProvider> p(new IdentityProvider());
  p->dir_ = dir;
  p->private_key_ = *key;
  p->public_key_ = wire::public_key_of(*key);
  const auto text = read_file(dir / "accounts.json");
  // A missing file gives no accounts; text that does not parse gives a discarded value, which the
  // is_object test skips.
  const auto j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json::object();
  if (j.is_object())
    for (const auto& [name, a] : j.items()) {
      if (!a.is_object()) continue;
      Account acc;
      acc.salt = a.value("salt", "");
      acc.hash = a.value("hash", "");
      acc.cost = a.value("cost", uint64_t(0));
      if (a.contains("devices") && a["devices"].is_array())
        for (const auto& d : a["devices"])
          if (d.is_string()) acc.devices.push_back(d.get<std::string>());
      // Incomplete entries are left out: one without a cost reads as 0 and is dropped.
      if (!acc.salt.empty() && !acc.hash.empty() && acc.cost > 1) p->accounts_[name] = std::move(acc);
    }
  return p;
}

// Rewrites the whole file from accounts_; callers hold mutex_.
bool IdentityProvider::save_accounts() {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [name, a] : accounts_)
    j[name] = {{"salt", a.salt}, {"hash", a.hash}, {"cost", a.cost}, {"devices", a.devices}};
  return write_file_atomic(dir_ / "accounts.json", j.dump(1), true);
}

// With new_device set, the caller must hold mutex_ and the account must exist, since
// accounts_[name] would otherwise create an empty one.
IssuedIdentity IdentityProvider::issue(const std::string& name, std::string_view provider, bool new_device) {
  IssuedIdentity r;
  const int64_t now = unix_now();
  r.token = wire::sign_identity_token(
      {.sub = name, .provider = std::string(provider), .iat = now, .exp = now + kTokenLifetime}, private_key_);
  if (r.token.empty()) return refused("the identity provider could not sign");
  if (new_device) {
    r.device_credential = random_text(32);
    auto& devices = accounts_[name].devices;
    // Only the hash is stored; the credential itself goes out once. A ninth device pushes out the
    // first.
    devices.push_back(sha256_text(r.device_credential));
    if (devices.size() > kMaxDevices) devices.erase(devices.begin());
    // If the save fails the token still stands, but the device gets no credential that the file
    // does not know.
    if (!save_accounts()) r.device_credential.clear();
  }
  return r;
}

IssuedIdentity IdentityProvider::sign_in(const std::string& name, const std::string& password,
                                         std::string_view provider) {
  if (name.empty() || name.size() > 128) return refused("the account name must be 1 to 128 characters");
  if (password.empty()) return refused("a password is required");
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(name);
  if (it == accounts_.end()) {
    Account a;
    a.salt = random_text(16);
    a.cost = kScryptCost;
    a.hash = scrypt(password, a.salt, a.cost);
    if (a.salt.empty() || a.hash.empty()) return refused("the identity provider could not hash the password");
    accounts_[name] = std::move(a);
    // The new account is undone in memory when the file cannot be written, so a retry registers
    // the name again.
    if (!save_accounts()) {
      accounts_.erase(name);
      return refused("the identity provider could not store the account");
    }
    return issue(name, provider, true);
  }
  // The cost stored with the account is used, so changing kScryptCost leaves existing passwords
  // verifiable.
  const std::string hash = scrypt(password, it->second.salt, it->second.cost);
  if (hash.empty() || !wire::detail::constant_time_equal(hash, it->second.hash))
    return refused("wrong account name or password");
  return issue(name, provider, true);
}

// Dividing by 60 gives one text per minute: at 125 seconds it ends in 2. guest_credential signs
// this same function's result, so both sides must agree on the format.
std::string IdentityProvider::guest_challenge(int64_t now) { return "pantry-guest-sign-in:" + std::to_string(now / 60); }

IssuedIdentity IdentityProvider::sign_in_guest(const std::string& device_public_key, const std::string& signature) {
  const int64_t now = unix_now();
  bool proven = false;
  // Neighbouring minutes are accepted too: at 125 the texts for 2, 1 and 3 are tried, which allows
  // for a minute turning over or clocks up to a minute apart.
  for (int64_t minute : {now, now - 60, now + 60})
    proven = proven || wire::detail::ed25519_verify(device_public_key, guest_challenge(minute), signature);
  if (!proven) return refused("the device did not prove its key");
  IssuedIdentity r;
  r.token = wire::sign_identity_token(
      {.sub = device_public_key, .provider = std::string(wire::kProviderGuest), .iat = now, .exp = now + kTokenLifetime},
      private_key_);
  if (r.token.empty()) return refused("the identity provider could not sign");
  return r;
}

IssuedIdentity IdentityProvider::sign_in_device(const std::string& name, const std::string& device_credential,
                                                std::string_view provider) {
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(name);
  if (it == accounts_.end() || device_credential.empty()) return refused("this device is not signed in");
  const std::string hash = sha256_text(device_credential);
  bool known = false;
  // There is no early exit, so the time taken does not show which device matched.
  for (const auto& d : it->second.devices) known |= wire::detail::constant_time_equal(d, hash);
  if (!known) return refused("this device is not signed in");
  // The device keeps its present credential; nothing is written.
  return issue(name, provider, false);
}

}  // namespace engine::services
