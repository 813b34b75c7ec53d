#pragma once
// The store's sandbox, a stand-in of a platform store for development and tests: it sells any
// product at once and hands over a sandbox receipt signed with its own key (kept in its
// folder, made at first use). The game server credits such receipts only when its
// configuration accepts sandbox purchases, and checks them with `public_key()`.
#include <filesystem>
#include <memory>
#include <string>

namespace engine::services {

struct SandboxPurchase {
  std::string purchase_token;  // the signed receipt, sent to the game server as `token`
  std::string receipt_text;    // the receipt as a store hands it over: {"Payload": "..."}
};

class SandboxStore {
 public:
  // Null with *error set when the key can be neither read nor made.
  static std::unique_ptr<SandboxStore> open(const std::filesystem::path& dir, std::string* error);
  const std::string& public_key() const { return public_key_; }
  // A new purchase of one product; empty fields when signing failed.
  SandboxPurchase purchase(const std::string& package_name, const std::string& product_id) const;

 private:
  SandboxStore() = default;
  std::string private_key_, public_key_;
};

}  // namespace engine::services
