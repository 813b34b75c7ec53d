#pragma once
// The step records of house builds and tool upgrades (content/upgrades.json), and the
// inventory arithmetic both share: what is held of a step's items and taking them.
#include <functional>
#include <string>
#include <vector>

#include "game/items/definitions.h"
#include "game/core/spend_name.h"

namespace engine {
class Content;
}

namespace game {

class Inventory;

// One step: what it costs to go from a level to the next.
class Upgrade {
 public:
  int m_Price = 0;  // Receh (tools); houses take theirs from the master data
  std::vector<const LootDatabase_Scriptable*> m_RequiredItem;  // into the inventory's catalogue
  std::vector<int> m_Size;  // amount of each required item
  int m_Leveltool = 0;      // the level the step upgrades from
  int m_AnanasRequired = 0;
  int m_Rupy = 0;           // Rupy price of the whole step (the completion prompt)
  std::string m_PriceId;    // master-data id of the coin price (empty: m_Price stands)
};

class ToolUpgrade {
 public:
  std::vector<Upgrade> m_Upgrades;
};

struct UpgradeCatalogue {
  static constexpr const char* kFile = "upgrades.json";
  static constexpr int kToolStalls = 5;
  ToolUpgrade m_Home;                     // steps 0..13, step L builds level L + 1
  std::vector<std::string> m_NameHouse;   // by level, for the purchase log
  std::vector<ToolUpgrade> m_Tools;       // by stall: the tool's steps by level
  ToolUpgrade m_Node;                     // the mining node's steps by level
  // Raises engine::ContentError for an unknown item or a malformed step. Item pointers point
  // into `p_Items`, which must outlive the catalogue.
  static UpgradeCatalogue load(const engine::Content& p_Content, const std::vector<LootDatabase_Scriptable>& p_Items);
};

// Units held of an item over every stack of that name (fish of every weight count).
int held_units(Inventory& p_Inventory, const std::string& p_Name);
// The held amount of each of the step's required items.
std::vector<int> held_for(Inventory& p_Inventory, const Upgrade& p_Step);
// True when every required item is held in its amount.
bool items_cover(const std::vector<int>& p_Held, const Upgrade& p_Step);
// Takes exactly each required amount, walking the stacks of that name in inventory order
// (what is not held is not taken); emptied stacks are dropped.
void take_items(Inventory& p_Inventory, const Upgrade& p_Step);
// The coin price of a step: its master-data price when it names one present in the table.
int step_price(const Upgrade& p_Step, const MasterDataDictionarry& p_Prices);

}  // namespace game

namespace game {

class Currency_Manager;
class SaveManager;
class Server_Currencies;
class Screen;

// The server-first payment of a step, shared by house builds and tool upgrades: one at a
// time; Rupy (a completion) before the tokens, given back when the tokens are refused. Each
// payment names what it buys (`p_Purchase`, e.g. "house:3") and is kept in the data folder
// from before it is sent until its goods are applied and saved: asking again for a purchase
// kept (a later run, or the same build asked again) sends the same requests, which the server
// spends once, so goods paid for and not received come once, and nothing is paid twice.
class Upgrade_Payment {
 public:
  Upgrade_Payment(Currency_Manager& currency, Server_Currencies& api, Screen& ui, SaveManager& saves)
      : currency_(currency), api_(api), ui_(ui), saves_(saves) {}
  bool f_Pending() const { return pending_; }
  // False (and the shortage pop-up shown) when the player holds fewer Ananas or Rupy than asked.
  bool f_Covers(int p_Held, int p_Asked, int p_Kind, const char* p_Word);
  // Reserves the payment and asks the server: `p_Rupy` Rupy first when above 0, then the
  // tokens (for a purchase kept, the amounts it was first asked with); `p_Done` runs on the
  // tokens' confirmation, `p_Refused` on any refusal. False (nothing asked) while another
  // payment waits.
  bool f_Charge(const std::string& p_Purchase, int p_Ananas, int p_Rupy, std::function<void()> p_Done,
                std::function<void()> p_Refused);
  // A payment of `p_Purchase` was sent and its goods were not applied: it may be paid already.
  bool f_Kept(const std::string& p_Purchase) const;
  // The purchases kept whose name starts with `p_Prefix`.
  std::vector<std::string> f_KeptOf(const std::string& p_Prefix) const;
  // A kept purchase whose goods are in the save already (or no longer wanted) is forgotten.
  void f_Forget(const std::string& p_Purchase);

 private:
  void f_Tokens(int p_Ananas, int p_RupyPaid, std::function<void()> p_Done, std::function<void()> p_Refused);
  void f_Settled(bool p_Applied);
  SpendName f_Name(const char* p_Currency);
  Currency_Manager& currency_;
  Server_Currencies& api_;
  Screen& ui_;
  SaveManager& saves_;
  bool pending_ = false;
  // The payment under way: its purchase, its request id, whether it was kept from before and
  // whether a request of it went out without an answer.
  std::string purchase_, request_id_;
  bool reused_ = false, unheard_ = false;
};

}  // namespace game
