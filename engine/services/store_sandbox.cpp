#include "engine/services/store_sandbox.h"

#include "engine/services/key_file.h"
#include "wire/store_receipt.h"

#include <openssl/rand.h>

#include <chrono>

namespace engine::services {

std::unique_ptr<SandboxStore> SandboxStore::open(const std::filesystem::path& dir, std::string* error) {
  auto key = load_or_make_private_key(dir / "key");
  if (!key) {
    if (error) *error = "the store sandbox's key " + (dir / "key").string() + " can be neither read nor made";
    return nullptr;
  }
  std::unique_ptr<SandboxStore> s(new SandboxStore());
  s->private_key_ = *key;
  s->public_key_ = wire::public_key_of(*key);
  return s;
}

SandboxPurchase SandboxStore::purchase(const std::string& package_name, const std::string& product_id) const {
  unsigned char raw[12];
  if (RAND_bytes(raw, sizeof raw) != 1) return {};
  const std::string id = wire::detail::base64url_encode(std::string_view(reinterpret_cast<char*>(raw), sizeof raw));
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  const wire::StoreReceipt r{.order_id = "SANDBOX." + id, .package_name = package_name, .product_id = product_id,
                             .purchase_id = id, .purchase_time = ms, .environment = std::string(wire::kSandbox)};
  SandboxPurchase p;
  p.purchase_token = wire::make_purchase_token(r, private_key_);
  if (!p.purchase_token.empty()) p.receipt_text = wire::make_store_receipt_text(r, p.purchase_token);
  return p;
}

}  // namespace engine::services
