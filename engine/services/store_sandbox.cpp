/*
 * Sells products without a real store and keeps the unfinished sales on disk. open() obtains the
 * signing key and loads the saved lists; initialize() must then supply the products before buy()
 * can succeed. A sale goes through purchase(), which signs a receipt, into `pending_`, and
 * confirm() takes it out again, adding a one-time product to `owned_`. Both steps save the lists,
 * but a failed save is only logged, and the sale still stands in memory.
 */
#include "engine/services/store_sandbox.h"

#include "engine/log/log.h"
#include "engine/services/key_file.h"
#include "wire/store_receipt.h"

#include <nlohmann/json.hpp>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace engine::services {
namespace {

struct OutcomeName {
  StoreOutcome outcome;
  const char* name;
};
constexpr OutcomeName kOutcomes[] = {{StoreOutcome::Bought, "buy"},
                                     {StoreOutcome::Cancelled, "cancel"},
                                     {StoreOutcome::Failed, "fail"},
                                     {StoreOutcome::AlreadyOwned, "owned"},
                                     {StoreOutcome::Deferred, "closed"}};

nlohmann::json purchase_json(const SandboxPurchase& p) {
  return {{"product_id", p.product_id}, {"purchase_id", p.purchase_id}, {"token", p.purchase_token},
          {"receipt", p.receipt_text}};
}

// Token, purchase id and product id are required, since a purchase without them could not be
// credited or confirmed. A missing receipt text is tolerated.
std::optional<SandboxPurchase> purchase_from(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  auto text = [&j](const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  SandboxPurchase p{text("token"), text("receipt"), text("product_id"), text("purchase_id")};
  if (p.purchase_token.empty() || p.purchase_id.empty() || p.product_id.empty()) return std::nullopt;
  return p;
}

}  // namespace

std::optional<StoreOutcome> store_outcome_from_name(std::string_view name) {
  for (const auto& o : kOutcomes)
    if (name == o.name) return o.outcome;
  return std::nullopt;
}

// Inverse of store_outcome_from_name() over the same table, so a new outcome needs one row there;
// without it this gives "?".
const char* store_outcome_name(StoreOutcome outcome) {
  for (const auto& o : kOutcomes)
    if (outcome == o.outcome) return o.name;
  return "?";
}

engine::Result<std::unique_ptr<SandboxStore>> SandboxStore::open(const std::filesystem::path& dir) {
  auto key = load_or_make_private_key(dir / "key");
  if (!key) return engine::Error{"the store sandbox's key " + (dir / "key").string() + " can be neither read nor made"};
  // The constructor is private, which rules out make_unique.
  std::unique_ptr<SandboxStore> s(new SandboxStore());
  s->private_key_ = *key;
  s->public_key_ = wire::public_key_of(*key);
  s->file_ = dir / "purchases.json";
  s->load();
  return s;
}

void SandboxStore::load() {
  std::ifstream in(file_);
  // No file is the normal first start and passes without a warning, unlike a file that does not
  // parse.
  if (!in) return;
  const auto j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) {
    log::warn("the store sandbox's purchase list " + file_.string() + " is not JSON; it starts empty");
    return;
  }
  if (auto it = j.find("pending"); it != j.end() && it->is_array())
    for (const auto& p : *it)
      if (auto read = purchase_from(p)) pending_.push_back(std::move(*read));
  if (auto it = j.find("owned"); it != j.end() && it->is_array())
    for (const auto& o : *it)
      if (o.is_string()) owned_.push_back(o.get<std::string>());
}

engine::Result<void> SandboxStore::save() const {
  nlohmann::json j = {{"pending", nlohmann::json::array()}, {"owned", owned_}};
  for (const auto& p : pending_) j["pending"].push_back(purchase_json(p));
  // The list is written to a second file and then renamed over the real one, so a write that fails
  // partway leaves the previous list in place.
  const auto temp = file_.string() + ".tmp";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(temp, std::ios::trunc);
    out << j.dump(1);
    if (!out) return engine::Error{"the store sandbox cannot write " + temp};
  }
  std::error_code ec;
  std::filesystem::rename(temp, file_, ec);
  if (ec) return engine::Error{"the store sandbox cannot replace " + file_.string() + ": " + ec.message()};
  return {};
}

// The pointer leads into `products_` and is valid only until initialize() replaces the list.
const StoreProduct* SandboxStore::product(std::string_view id) const {
  for (const auto& p : products_)
    if (p.id == id) return &p;
  return nullptr;
}

bool SandboxStore::owned(std::string_view product_id) const {
  return std::find(owned_.begin(), owned_.end(), product_id) != owned_.end();
}

StoreAnswer SandboxStore::buy(const std::string& package_name, const std::string& product_id) {
  const StoreProduct* p = product(product_id);
  // The order of the checks decides the answer: an unlisted product fails whatever outcome is set,
  // and a set cancel or failure comes before the ownership test.
  if (!p) return {StoreOutcome::Failed, {}, "ProductUnavailable"};
  if (outcome_ == StoreOutcome::Cancelled) return {StoreOutcome::Cancelled, {}, "UserCancelled"};
  if (outcome_ == StoreOutcome::Failed) return {StoreOutcome::Failed, {}, "PaymentDeclined"};
  // A one-time product is owned only after confirm(), so an unconfirmed sale must block a second
  // one too. With a starter pack bought and still pending, the next buy() answers AlreadyOwned.
  // Other products may be pending several times.
  const bool waiting = std::any_of(pending_.begin(), pending_.end(),
                                   [&](const SandboxPurchase& q) { return q.product_id == product_id; });
  if (outcome_ == StoreOutcome::AlreadyOwned || (p->one_time && (owned(product_id) || waiting)))
    return {StoreOutcome::AlreadyOwned, {}, "DuplicateTransaction"};
  SandboxPurchase bought = purchase(package_name, product_id);
  if (bought.purchase_token.empty()) return {StoreOutcome::Failed, {}, "SigningFailed"};
  pending_.push_back(bought);
  if (auto saved = save(); !saved) log::warn(saved.error());
  // The purchase is already in `pending_` and saved, but the answer carries none, so the game
  // finds it only through pending().
  if (outcome_ == StoreOutcome::Deferred) return {StoreOutcome::Deferred, {}, "CompletedWhileClosed"};
  return {StoreOutcome::Bought, std::move(bought), ""};
}

bool SandboxStore::confirm(const std::string& purchase_id) {
  auto it = std::find_if(pending_.begin(), pending_.end(),
                         [&](const SandboxPurchase& q) { return q.purchase_id == purchase_id; });
  if (it == pending_.end()) return false;
  const StoreProduct* p = product(it->product_id);
  // Ownership is recorded before the erase, and one save writes both changes together. A product
  // no longer listed is finished without being marked as owned.
  if (p && p->one_time && !owned(p->id)) owned_.push_back(p->id);
  pending_.erase(it);
  if (auto saved = save(); !saved) log::warn(saved.error());
  return true;
}

// Callers must test `purchase_token` for failure: when signing gives an empty token, the product
// and purchase ids are still filled in.
SandboxPurchase SandboxStore::purchase(const std::string& package_name, const std::string& product_id) const {
  unsigned char raw[12];
  if (RAND_bytes(raw, sizeof raw) != 1) return {};
  // 12 random bytes encode to 16 characters. The same id serves as purchase id and, after
  // "SANDBOX.", as order id.
  const std::string id = wire::detail::base64url_encode(std::string_view(reinterpret_cast<char*>(raw), sizeof raw));
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  const wire::StoreReceipt r{.order_id = "SANDBOX." + id, .package_name = package_name, .product_id = product_id,
                             .purchase_id = id, .purchase_time = ms, .environment = std::string(wire::kSandbox)};
  SandboxPurchase p;
  p.purchase_token = wire::make_purchase_token(r, private_key_);
  if (!p.purchase_token.empty()) p.receipt_text = wire::make_store_receipt_text(r, p.purchase_token);
  p.product_id = product_id;
  p.purchase_id = id;
  return p;
}

}  // namespace engine::services
