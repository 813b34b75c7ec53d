// The game server's storage: accounts and their tokens, balances with their ledger, saves,
// one-time and daily claims, events and scores, purchases and logs. One implementation of the
// rules over a pool of connections, for SQLite and PostgreSQL alike. Every method is safe to
// call from any thread; failures of the database throw store::DbError.
#pragma once

#include "backend/store/db.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boost::asio {
class io_context;
}

namespace backend::store {

class LoopConnection;
class TokenCache;

enum class Currency { Rupy, Ananas, Minute10, Minute30, Minute60 };

struct Account {
  int64_t id = 0;
  std::string username;
  std::string public_id;
  int64_t rupy = 0, ananas = 0, minute10 = 0, minute30 = 0, minute60 = 0;
  int64_t is_banned = 0, is_updated = 0, is_tutorial_done = 0;
  bool new_user = false;
};

// At most `limit` uses of `code` within `period` (0 for "ever", else a server day number).
struct ClaimRule {
  std::string code;
  int64_t period = 0;
  int64_t limit = 1;
};

struct Balance {
  bool ok = false;  // the change was made
  int64_t value = 0;  // the balance after the request
};

struct DailyLogin {
  int64_t login_count = 0;
  bool reward_claimed = false;
};

struct ScoreRow {
  std::string username;
  int64_t score = 0;
  int64_t rank = 0;
};

struct Purchase {
  std::string purchase_id, order_id, package_name, product_id;
  int64_t purchase_time = 0;
};

// Replayed: this account's purchase was credited before (nothing is credited again);
// OtherAccount: the purchase was credited to another account.
enum class PurchaseOutcome { Credited, Replayed, AlreadyOwned, OtherAccount };

enum class Flag { IsUpdated, TutorialDone };

struct StoreOptions {
  int pool_size = 4;
  // A confirmed token is taken on trust for this long before the database is asked again (so a
  // token deleted from the database stops working within it); 0 asks on every request.
  int64_t token_recheck_seconds = 2;
  std::size_t token_cache_capacity = 100'000;
  std::string sqlite_synchronous = "NORMAL";
  int64_t max_balance = 2'000'000'000;
  int max_tokens_per_account = 10;  // a login beyond it revokes the account's oldest tokens
};

class Store {
 public:
  // url: "sqlite:PATH" or "postgresql://..." (also "postgres://"). Runs the migrations.
  static std::unique_ptr<Store> open(const std::string& url, const StoreOptions& options, std::string* error);
  ~Store();

  Dialect dialect() const { return dialect_; }
  int schema_version();
  // The database answers a trivial query.
  bool ready();
  // Time connections were held by requests, and how many times one was.
  double busy_seconds() const { return double(busy_nanos_.load()) / 1e9; }
  int64_t leases() const { return leases_.load(); }

  bool account_exists(std::string_view kind, std::string_view external_id);
  // Finds or creates the account of (kind, external id) and stores a new token hash for it,
  // revoking the oldest ones beyond the per-account bound.
  Account login(std::string_view kind, std::string_view external_id, std::string_view token_hash,
                int64_t token_expires_at, std::string_view new_public_id, int64_t now, int64_t today);
  std::optional<int64_t> account_for_token(std::string_view token_hash, int64_t now);
  // The same without the database: nullopt when the token was not confirmed recently.
  std::optional<int64_t> cached_account_for_token(std::string_view token_hash, int64_t now) const;
  std::optional<Account> account(int64_t id);
  // The account of the id that outside services know it by.
  std::optional<Account> account_by_public_id(std::string_view public_id);

  std::optional<std::string> save(int64_t account, std::string_view save_type);

  // A connection of its own for the event loop `loop`: a Pipeline on PostgreSQL, a SqliteBatch on SQLite.
  std::unique_ptr<LoopConnection> open_loop_connection(boost::asio::io_context& loop) const;
  // What the pipeline did not complete, as Pipeline::Done says: nothing.
  template <typename T>
  using Later = std::function<void(std::optional<T>)>;
  // save() on an event loop's connection: false when it cannot take it now (`done` is then
  // never called); else `done` runs later on that loop.
  bool save(LoopConnection& db, int64_t account, std::string_view save_type, Later<std::optional<std::string>> done);
  // put_save() on an event loop's connection, the same way; `done` gets true once the save is
  // committed, false when that is not known (it may then be written again the ordinary way).
  bool put_save(LoopConnection& db, int64_t account, std::string_view save_type, std::string_view data, int64_t now,
                std::function<void(bool)> done);
  void put_save(int64_t account, std::string_view save_type, std::string_view data, int64_t now);

  Balance balance(int64_t account, Currency currency);
  // Atomic; refuses (ok false) rather than going below zero.
  Balance subtract(int64_t account, Currency currency, int64_t amount, std::string_view source, int64_t now);
  // A subtraction the client named with `request_id`: the first request with that id subtracts
  // (or is refused) as `subtract` does; a repeat changes nothing and answers the first outcome
  // with the balance as it is now (refused when it asks another currency or amount).
  struct NamedSpend {
    Balance balance;
    bool repeated = false;
  };
  NamedSpend subtract_once(int64_t account, Currency currency, int64_t amount, std::string_view request_id,
                           std::string_view source, int64_t now);
  // Rupy subtracted by the account most recently (one per account, the last one kept), and
  // taking it back once: true when it was exactly `rupy`, at or after `since`.
  void record_spend(int64_t account, int64_t rupy, int64_t now);
  bool consume_spend(int64_t account, int64_t rupy, int64_t since);
  // Atomic with the claim rule when one is given; refuses above the maximum balance.
  Balance add(int64_t account, Currency currency, int64_t amount, std::string_view source, int64_t now,
              const ClaimRule* rule = nullptr);

  // Takes `price` of `pay` and credits `credits`, all in one transaction: nothing changes when
  // the balance is short or a credit would pass the maximum balance.
  bool exchange(int64_t account, Currency pay, int64_t price,
                const std::vector<std::pair<Currency, int64_t>>& credits, std::string_view source, int64_t now);

  bool claim(int64_t account, const ClaimRule& rule, int64_t now);
  int64_t claim_count(int64_t account, std::string_view code, int64_t period);
  // The uses of every claim whose code starts with `prefix`.
  int64_t claim_total(int64_t account, std::string_view prefix);

  void set_flag(int64_t account, Flag flag);
  // false when another account holds the name (case-insensitively).
  bool set_username(int64_t account, std::string_view name);

  DailyLogin daily_login(int64_t account, int64_t today);
  bool claim_daily(int64_t account, int64_t today);

  int64_t add_event_counter(std::string_view event_key, int64_t amount);
  int64_t event_counter(std::string_view event_key);
  void add_score(std::string_view event_key, int64_t account, int64_t amount, int64_t now);
  std::vector<ScoreRow> leaderboard(std::string_view event_key, int64_t limit);
  ScoreRow user_score(std::string_view event_key, int64_t account);  // rank 0 without a score

  PurchaseOutcome credit_purchase(int64_t account, const Purchase& purchase,
                                  const std::vector<std::pair<Currency, int64_t>>& credits,
                                  const ClaimRule* once, int64_t now);

  void log(int64_t account, std::string_view kind, std::string_view value, int64_t now);

  // Ledger entries of one account, newest last: (currency, delta, balance, source).
  struct LedgerEntry {
    std::string currency;
    int64_t delta = 0, balance = 0;
    std::string source;
  };
  std::vector<LedgerEntry> ledger(int64_t account);

 private:
  class Lease;
  Store() = default;
  Lease lease();
  void give_back(std::unique_ptr<Connection> c);
  std::unique_ptr<Connection> connect();
  SqliteSettings sqlite_settings() const;
  template <typename F>
  auto transaction(bool write, F&& body);
  Balance change(Connection& c, int64_t account, Currency currency, int64_t delta, std::string_view source,
                 int64_t now);
  void touch_day(Connection& c, int64_t account, int64_t today);

  Dialect dialect_ = Dialect::Sqlite;
  // taken in turn by the event loops' SQLite write batches
  std::shared_ptr<std::mutex> loop_writers_ = std::make_shared<std::mutex>();
  StoreOptions options_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Connection>> idle_;
  int open_count_ = 0;
  std::string url_;
  std::atomic<int64_t> busy_nanos_{0}, leases_{0};
  std::unique_ptr<TokenCache> tokens_;
};

std::string_view currency_name(Currency c);  // "rupy", "ananas", "minute10", ...
std::optional<Currency> currency_from_name(std::string_view name);

}  // namespace backend::store
