/*
 * Loads the upgrade steps from content, does the item arithmetic on the inventory and carries out
 * the payment of a step. Loading checks counts, items and amounts up front, so later code can
 * index steps by level. A payment is recorded before its first request, asks for Rupy and then
 * tokens, and ends in f_Settled, which drops the record or keeps it to be asked again. One payment
 * runs at a time, and its state lives in the members of Upgrade_Payment.
 */
#include "game/economy/upgrade_steps.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "game/core/currency.h"
#include "game/core/screen.h"
#include "game/core/server_currencies.h"
#include "game/items/inventory.h"
#include "game/persistence/pending_spends.h"
#include "game/persistence/save_manager.h"

namespace game {

namespace {

// Must match UpgradeHome::kMaxLevel: the build code bounds the level by that constant in some
// places and by the number of steps in others.
constexpr int kHouseSteps = 14;
constexpr int kToolSteps = 4;

Upgrade read_step(const nlohmann::json& j, const std::string& entry, const std::vector<LootDatabase_Scriptable>& items,
                  int p_Level) {
  const std::string file = UpgradeCatalogue::kFile;
  Upgrade u;
  u.m_Leveltool = p_Level;
  // The price may be left out, since a step with a master-data price does not need it; it is the
  // fallback when the table lacks the id.
  u.m_Price = engine::optional_field<int>(j, "price", 0, file, entry);
  u.m_AnanasRequired = engine::require<int>(j, "ananas", file, entry);
  u.m_Rupy = engine::require<int>(j, "rupy", file, entry);
  const auto& list = engine::require_list(j, "items", file, entry);
  for (const auto& it : list) {
    const auto name = engine::require<std::string>(it, "name", file, entry);
    const auto* def = find_item(items, name);
    if (!def) throw engine::ContentError(file, entry, "unknown item \"" + name + "\"");
    const int amount = engine::require<int>(it, "amount", file, entry);
    if (amount < 1) throw engine::ContentError(file, entry, "an amount below 1 for \"" + name + "\"");
    // The two lists are parallel: entry i of m_Size is the amount for entry i of m_RequiredItem,
    // and the code that checks and takes items relies on it.
    u.m_RequiredItem.push_back(def);
    u.m_Size.push_back(amount);
  }
  if (u.m_Price < 0 || u.m_AnanasRequired < 0 || u.m_Rupy < 0)
    throw engine::ContentError(file, entry, "a negative price");
  return u;
}

ToolUpgrade read_steps(const nlohmann::json& list, const std::string& what, size_t p_Count,
                       const std::vector<LootDatabase_Scriptable>& items) {
  if (list.size() != p_Count)
    throw engine::ContentError(UpgradeCatalogue::kFile, what, "needs " + std::to_string(p_Count) + " steps");
  ToolUpgrade t;
  for (size_t i = 0; i < list.size(); ++i)
    t.m_Upgrades.push_back(read_step(list[i], what + " #" + std::to_string(i), items, static_cast<int>(i)));
  return t;
}

}  // namespace

UpgradeCatalogue UpgradeCatalogue::load(const engine::Content& p_Content,
                                        const std::vector<LootDatabase_Scriptable>& p_Items) {
  const nlohmann::json j = p_Content.load(kFile);
  UpgradeCatalogue c;
  c.m_Home = read_steps(engine::require_list(j, "houses", kFile, ""), "houses", kHouseSteps, p_Items);
  // Ids name the level being built, one above the step index: step 0 gets "H1" and step 13 gets
  // "H14".
  for (size_t i = 0; i < c.m_Home.m_Upgrades.size(); ++i) c.m_Home.m_Upgrades[i].m_PriceId = "H" + std::to_string(i + 1);
  c.m_NameHouse = engine::require_values<std::string>(j, "house_names", kFile, "");
  if (c.m_NameHouse.size() != kHouseSteps + 1) throw engine::ContentError(kFile, "house_names", "needs 15 names");
  const auto& tools = engine::require_list(j, "tools", kFile, "");
  if (tools.size() != kToolStalls) throw engine::ContentError(kFile, "tools", "needs one entry per stall");
  for (size_t s = 0; s < tools.size(); ++s) {
    const std::string what = "tools #" + std::to_string(s);
    // Ids join the stall index and the level reached, so the first step of stall 2 becomes "T2-1".
    c.m_Tools.push_back(read_steps(engine::require_list(tools[s], "tool", kFile, what), what, kToolSteps, p_Items));
    for (size_t l = 0; l < kToolSteps; ++l)
      c.m_Tools.back().m_Upgrades[l].m_PriceId = "T" + std::to_string(s) + "-" + std::to_string(l + 1);
  }
  // The node steps are read from the first stall's entry alone.
  c.m_Node = read_steps(engine::require_list(tools[0], "node", kFile, "tools #0"), "node", kToolSteps, p_Items);
  for (size_t l = 0; l < kToolSteps; ++l) c.m_Node.m_Upgrades[l].m_PriceId = "N-" + std::to_string(l + 1);
  return c;
}

int held_units(Inventory& p_Inventory, const std::string& p_Name) {
  // Stacks with a negative amount count as 0, so they cannot reduce what other stacks hold.
  int n = 0;
  for (const auto& s : p_Inventory.f_Stacks())
    if (s->m_ItemName == p_Name) n += std::max(0, s->m_Amount);
  return n;
}

std::vector<int> held_for(Inventory& p_Inventory, const Upgrade& p_Step) {
  std::vector<int> held;
  for (const auto* def : p_Step.m_RequiredItem) held.push_back(held_units(p_Inventory, def->m_LootName));
  return held;
}

bool items_cover(const std::vector<int>& p_Held, const Upgrade& p_Step) {
  // A held list shorter than the step counts as not covered instead of being read past its end.
  for (size_t i = 0; i < p_Step.m_Size.size(); ++i)
    if (i >= p_Held.size() || p_Held[i] < p_Step.m_Size[i]) return false;
  return true;
}

void take_items(Inventory& p_Inventory, const Upgrade& p_Step) {
  for (size_t i = 0; i < p_Step.m_RequiredItem.size(); ++i) {
    // Needing 5 from stacks of 3 and 4 empties the first and leaves 2 in the second. If the stacks
    // run out, the remainder is let go without an error, which a Rupy completion depends on.
    int left = p_Step.m_Size[i];
    for (auto& s : p_Inventory.f_Stacks()) {
      if (left <= 0) break;
      if (s->m_ItemName != p_Step.m_RequiredItem[i]->m_LootName || s->m_Amount <= 0) continue;
      const int taken = std::min(left, s->m_Amount);
      s->m_Amount -= taken;
      left -= taken;
    }
  }
  p_Inventory.f_CheckItem();
}

int step_price(const Upgrade& p_Step, const MasterDataDictionarry& p_Prices) {
  if (p_Step.m_PriceId.empty()) return p_Step.m_Price;
  const c_MasterDataPrice* p = find_price(p_Prices, p_Step.m_PriceId);
  return p ? p->m_Price : p_Step.m_Price;
}

}  // namespace game

namespace game {

// Holding 2 of 5 asked puts the missing 3 in the pop-up, not the full amount.
bool Upgrade_Payment::f_Covers(int p_Held, int p_Asked, int p_Kind, const char* p_Word) {
  if (p_Held >= p_Asked) return true;
  ui_.f_PopUpYouNeed(p_Kind, "Y1", "<color=red>" + std::to_string(p_Asked - p_Held) + "</color>", p_Word);
  return false;
}

bool Upgrade_Payment::f_Charge(const std::string& p_Purchase, int p_Ananas, int p_Rupy, std::function<void()> p_Done,
                               std::function<void()> p_Refused) {
  if (pending_) return false;
  pending_ = true;
  unheard_ = false;
  PendingSpends& kept = saves_.f_Spends();
  const PendingSpend* before = kept.find(p_Purchase);
  reused_ = before != nullptr;
  // A kept purchase brings back its request id and first amounts, so p_Ananas and p_Rupy count for
  // a new purchase and are ignored for a kept one.
  const PendingSpend spend = before ? *before : PendingSpend{PendingSpends::new_request_id(), p_Rupy, p_Ananas};
  purchase_ = p_Purchase;
  request_id_ = spend.request_id;
  // Recorded before any request goes out; otherwise a run ending between payment and answer would
  // leave no trace of what was paid.
  if (!reused_) kept.put(p_Purchase, spend);
  // The goods are applied before settling, so the record is still there if the run ends in
  // between, and a charge started from inside p_Done is turned away.
  auto done = [this, p_Done] {
    if (p_Done) p_Done();
    f_Settled(true);
  };
  // Settling comes first here, so the payment is free again by the time p_Refused runs.
  auto refused = [this, p_Refused] {
    f_Settled(false);
    if (p_Refused) p_Refused();
  };
  if (spend.rupy <= 0) {
    f_Tokens(spend.ananas, 0, std::move(done), std::move(refused));
    return true;
  }
  const int ananas = spend.ananas, rupy = spend.rupy;
  // Tokens are asked for once the Rupy is confirmed; a Rupy refusal goes straight to refused, with
  // nothing to give back.
  currency_.f_SubsRupy(
      rupy, [this, ananas, rupy, done, refused] { f_Tokens(ananas, rupy, done, refused); }, refused, f_Name("rupy"));
  return true;
}

bool Upgrade_Payment::f_Kept(const std::string& p_Purchase) const {
  return saves_.f_Spends().find(p_Purchase) != nullptr;
}

std::vector<std::string> Upgrade_Payment::f_KeptOf(const std::string& p_Prefix) const {
  return saves_.f_Spends().purchases(p_Prefix);
}

void Upgrade_Payment::f_Forget(const std::string& p_Purchase) { saves_.f_Spends().drop(p_Purchase); }

// Both requests share one id and differ by suffix, "-rupy" or "-ananas", so each can be recognised
// when repeated. The callback notes a request that got no answer.
SpendName Upgrade_Payment::f_Name(const char* p_Currency) {
  return {request_id_ + "-" + p_Currency, [this] { unheard_ = true; }};
}

// The kept payment goes once its goods are on disk, or once the server refused it. It stays
// while the server may have spent without being heard, and when a payment kept from before
// could not be asked again (no connection).
void Upgrade_Payment::f_Settled(bool p_Applied) {
  pending_ = false;
  if (p_Applied) {
    // The flush must precede f_Forget: with the record dropped first, a run ending here would lose
    // goods already paid for.
    saves_.f_FlushLocalFile();
  } else if (unheard_ || (reused_ && api_.f_Offline())) {
    return;
  }
  f_Forget(purchase_);
}

void Upgrade_Payment::f_Tokens(int p_Ananas, int p_RupyPaid, std::function<void()> p_Done,
                               std::function<void()> p_Refused) {
  currency_.f_SubsAnanas(
      p_Ananas, [p_Done] { if (p_Done) p_Done(); },
      [this, p_RupyPaid, p_Refused] {
        // Rupy taken for tokens the server may still have spent stay paid: the purchase is kept.
        if (p_RupyPaid > 0 && !unheard_) api_.f_RefundRupy(p_RupyPaid, [this] { currency_.f_GetCurrency(); });
        // Runs after the refund decision, because it frees the payment and the next charge resets
        // unheard_.
        if (p_Refused) p_Refused();
      },
      f_Name("ananas"));
}

}  // namespace game
