#pragma once
// The store's sandbox, a stand-in of a platform store for development and tests. The game
// initialises it with its products (ids, kinds, prices); a purchase then answers with one of
// the outcomes a platform store reports, chosen by `set_outcome` (the default sells at once).
// A sold purchase hands over a sandbox receipt signed with the sandbox's own key (kept in its
// folder, made at first use) and stays pending until the game confirms it; pending purchases
// and owned one-time products are kept in the folder, so a purchase the game did not confirm,
// or one completed while the game was closed, is handed over again at the next start. The game
// server credits such receipts only when its configuration accepts sandbox purchases, and
// checks them with `public_key()`.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/result.h"

namespace engine::services {

struct SandboxPurchase {
  std::string purchase_token;  // the signed receipt, sent to the game server as `token`
  std::string receipt_text;    // the receipt as a store hands it over: {"Payload": "..."}
  std::string product_id;
  std::string purchase_id;     // unique per purchase; what `confirm` takes
};

// What the store answers to a purchase.
enum class StoreOutcome {
  Bought,        // sold: the purchase is pending until confirmed
  Cancelled,     // the player closed the store's dialogue
  Failed,        // the store could not take the payment
  AlreadyOwned,  // a one-time product bought before
  Deferred,      // completed while the game was closed: handed over at the next start
};
// By the names of the command line: "buy", "cancel", "fail", "owned", "closed".
std::optional<StoreOutcome> store_outcome_from_name(std::string_view name);
const char* store_outcome_name(StoreOutcome outcome);

struct StoreProduct {
  std::string id;
  bool one_time = false;  // bought once per player (starter packs)
  int64_t price_micros = 0;
  std::string currency_code;
};

struct StoreAnswer {
  StoreOutcome outcome = StoreOutcome::Failed;
  SandboxPurchase purchase;  // Bought only
  std::string reason;        // Failed, Cancelled, AlreadyOwned: why, for the log
};

class SandboxStore {
 public:
  // An error when the key can be neither read nor made.
  static engine::Result<std::unique_ptr<SandboxStore>> open(const std::filesystem::path& dir);
  const std::string& public_key() const { return public_key_; }

  // The products on sale; a product not listed cannot be bought.
  void initialize(std::vector<StoreProduct> products) { products_ = std::move(products); }
  bool initialized() const { return !products_.empty(); }
  const StoreProduct* product(std::string_view id) const;
  // How the following purchases answer (the command line's --store).
  void set_outcome(StoreOutcome outcome) { outcome_ = outcome; }
  StoreOutcome outcome() const { return outcome_; }

  // The store's purchase dialogue for one product.
  StoreAnswer buy(const std::string& package_name, const std::string& product_id);
  // Purchases sold and not yet confirmed, oldest first (also those of an earlier run).
  const std::vector<SandboxPurchase>& pending() const { return pending_; }
  // Finishes a pending purchase; a one-time product is then owned. False when the purchase is
  // not pending (confirmed before, or unknown): the caller must not grant it again.
  bool confirm(const std::string& purchase_id);
  bool owned(std::string_view product_id) const;

  // A signed receipt of one product, not recorded anywhere; empty fields when signing failed.
  SandboxPurchase purchase(const std::string& package_name, const std::string& product_id) const;

 private:
  SandboxStore() = default;
  void load();
  engine::Result<void> save() const;
  std::filesystem::path file_;
  std::string private_key_, public_key_;
  std::vector<StoreProduct> products_;
  StoreOutcome outcome_ = StoreOutcome::Bought;
  std::vector<SandboxPurchase> pending_;
  std::vector<std::string> owned_;
};

}  // namespace engine::services
