/*
 * Runs the store's account, balance, claim, score and purchase operations as SQL over a pool of
 * connections. A method takes a Lease, which waits for a free connection and returns it at the end
 * of its scope; work that must hold together goes through transaction(), which commits, or rolls
 * back when the body throws. Balance changes pass through change(), which also writes the ledger,
 * and limited actions through take_claim(). Token lookups try an in-memory cache first. The
 * overloads taking a LoopConnection bypass the pool and answer later through a callback.
 */
#include "backend/store/store.h"

#include "backend/store/pipeline.h"
#include "backend/store/sqlite_batch.h"
#include "backend/store/schema.h"
#include "backend/store/token_cache.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

namespace backend::store {

namespace {

// Indexed by the numeric value of Currency, so the order must match the enum. The names serve as
// column names of accounts and as the currency stored in the ledger, so renaming one needs a
// migration.
constexpr std::array<std::string_view, 5> kCurrencyNames = {"rupy", "ananas", "minute10", "minute30", "minute60"};

// The balance column of a currency: fixed names, never outside text.
std::string column(Currency c) { return std::string(kCurrencyNames[std::size_t(c)]); }

// Builds the parameter list in argument order, which must follow the order of the "?" marks in the
// statement.
template <typename... A>
std::vector<Value> params(A&&... a) {
  std::vector<Value> v;
  v.reserve(sizeof...(A));
  (v.emplace_back(std::forward<A>(a)), ...);
  return v;
}

// Makes an owned string, as a Value cannot hold a view.
Value text(std::string_view s) { return std::string(s); }

// read_account() reads these by position: a column added or moved here has to change there too.
constexpr const char* kAccountColumns =
    "id, username, public_id, rupy, ananas, minute10, minute30, minute60, is_banned, is_updated, is_tutorial_done";

Account read_account(const Row& r) {
  Account a;
  a.id = r.integer(0);
  a.username = r.text(1);
  a.public_id = r.text(2);
  a.rupy = r.integer(3);
  a.ananas = r.integer(4);
  a.minute10 = r.integer(5);
  a.minute30 = r.integer(6);
  a.minute60 = r.integer(7);
  a.is_banned = r.integer(8);
  a.is_updated = r.integer(9);
  a.is_tutorial_done = r.integer(10);
  return a;
}

}  // namespace

std::string_view currency_name(Currency c) { return kCurrencyNames[std::size_t(c)]; }

// The match is exact and case-sensitive; an unknown name gives nullopt.
std::optional<Currency> currency_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kCurrencyNames.size(); ++i)
    if (kCurrencyNames[i] == name) return Currency(i);
  return std::nullopt;
}

// Holds one pooled connection for a scope and gives it back in the destructor, also when an
// exception passes through. Moving it clears the source's store_, so the connection is returned
// and its time counted once.
class Store::Lease {
 public:
  Lease(Store* s, std::unique_ptr<Connection> c) : store_(s), conn_(std::move(c)) {}
  Lease(Lease&& o) noexcept : store_(std::exchange(o.store_, nullptr)), conn_(std::move(o.conn_)), since_(o.since_) {}
  ~Lease() {
    if (!store_) return;
    store_->busy_nanos_ +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - since_).count();
    ++store_->leases_;
    store_->give_back(std::move(conn_));
  }
  Connection& operator*() { return *conn_; }

 private:
  Store* store_;
  std::unique_ptr<Connection> conn_;
  // Starts when the lease is made, so the time spent waiting for a connection or opening one is
  // not counted as busy; a move carries the start along.
  std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
};

SqliteSettings Store::sqlite_settings() const {
  SqliteSettings s;
  // Valid for a "sqlite:" URL only: "sqlite:game.db" gives the path "game.db".
  s.path = url_.substr(std::string_view("sqlite:").size());
  s.synchronous = options_.sqlite_synchronous;
  return s;
}

std::unique_ptr<Connection> Store::connect() {
  if (dialect_ == Dialect::Sqlite) return open_sqlite(sqlite_settings());
  return open_postgres(url_);
}

// Returns null on failure, with the reason in error when that is not null. The dialect has to be
// set before connect(), which chooses the driver by it, and the schema is migrated before anyone
// can lease a connection.
std::unique_ptr<Store> Store::open(const std::string& url, const StoreOptions& options, std::string* error) {
  std::unique_ptr<Store> s(new Store());
  s->options_ = options;
  s->url_ = url;
  s->tokens_ = std::make_unique<TokenCache>(options.token_recheck_seconds, options.token_cache_capacity);
  // The prefix is 7 characters long, so the size check refuses a URL without a path.
  if (url.rfind("sqlite:", 0) == 0 && url.size() > 7) {
    s->dialect_ = Dialect::Sqlite;
  } else if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
    s->dialect_ = Dialect::Postgres;
  } else {
    if (error) *error = "database must be sqlite:PATH or postgresql://..., not '" + url + "'";
    return nullptr;
  }
  try {
    auto first = s->connect();
    migrate(*first);
    // The migrated connection becomes the pool's first, so it has to be counted against pool_size.
    s->open_count_ = 1;
    s->idle_.push_back(std::move(first));
  } catch (const DbError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
  return s;
}

Store::~Store() = default;

// Takes an idle connection, opens a new one while fewer than pool_size exist, or waits for one to
// come back. The wait has no time limit, so a thread that asks for a second lease while holding
// one can block itself when the pool is used up.
Store::Lease Store::lease() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return Lease(this, std::move(c));
    }
    if (open_count_ < options_.pool_size) {
      // The slot is reserved before the lock is released, so threads connecting at the same moment
      // cannot exceed pool_size, and a slow connect does not hold up the others.
      ++open_count_;
      lock.unlock();
      try {
        return Lease(this, connect());
      } catch (...) {
        std::lock_guard again(mutex_);
        --open_count_;
        // The slot is free again, and a waiting thread may now try to connect itself.
        available_.notify_one();
        throw;
      }
    }
    available_.wait(lock);
  }
}

void Store::give_back(std::unique_ptr<Connection> c) {
  std::lock_guard lock(mutex_);
  // A broken connection is dropped and its slot freed. The wake-up below is needed either way, as
  // the waiter then takes the idle connection or opens a new one.
  if (c && c->healthy())
    idle_.push_back(std::move(c));
  else
    --open_count_;
  available_.notify_one();
}

// Runs body on one leased connection between begin and commit. An exception rolls back and goes on
// to the caller. A body that wants to undo its work and still return a value calls rollback()
// itself; the commit then has nothing left to do. The body must use the connection it is given:
// the store's public methods lease another one, outside this transaction.
template <typename F>
auto Store::transaction(bool write, F&& body) {
  auto l = lease();
  Connection& c = *l;
  c.begin(write);
  try {
    if constexpr (std::is_void_v<decltype(body(c))>) {
      body(c);
      c.commit();
    } else {
      // Kept until the commit has gone through: if commit() throws, the caller gets the exception
      // and not a result that was never stored.
      auto result = body(c);
      c.commit();
      return result;
    }
  } catch (...) {
    c.rollback();
    throw;
  }
}

// Borrows a connection like other calls, so it waits while the pool is fully in use. A DbError,
// from connecting or from the query, means not ready.
bool Store::ready() {
  try {
    auto l = lease();
    (*l).run("SELECT 1");
    return true;
  } catch (const DbError&) {
    return false;
  }
}

int Store::schema_version() {
  auto l = lease();
  return current_schema_version(*l);
}

// Counts login days in a cycle from 1 to 7: 0 becomes 1, 6 becomes 7 and 7 becomes 1 again. The
// condition on last_login_day makes repeated calls on one day change nothing. Days missed in
// between do not reset the count.
void Store::touch_day(Connection& c, int64_t account, int64_t today) {
  c.run("UPDATE accounts SET login_count = (login_count % 7) + 1, last_login_day = ? WHERE id = ? AND last_login_day <> ?",
        params(today, account, today));
}

// Finds or creates the account, stores the new token and counts the day, all in one transaction.
// For an existing account the insert does nothing, so new_public_id is dropped and the account
// keeps its old one.
Account Store::login(std::string_view kind, std::string_view external_id, std::string_view token_hash,
                     int64_t token_expires_at, std::string_view new_public_id, int64_t now, int64_t today) {
  Account account = transaction(true, [&](Connection& c) {
    auto created = c.run(
        "INSERT INTO accounts (kind, external_id, public_id, created_at) VALUES (?, ?, ?, ?)"
        " ON CONFLICT (kind, external_id) DO NOTHING",
        params(text(kind), text(external_id), text(new_public_id), now));
    auto rows = c.run(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE kind = ? AND external_id = ?",
                      params(text(kind), text(external_id)));
    if (rows.rows.empty()) throw DbError("account vanished during login");
    Account a = read_account(rows.rows[0]);
    // The insert reports one changed row only when it created the account.
    a.new_user = created.changes == 1;
    c.run("DELETE FROM tokens WHERE account_id = ? AND expires_at <= ?", params(a.id, now));
    // Keeps the tokens that expire last and leaves room for the one inserted next: with a limit of
    // 5, four old ones stay. A limit of 1 or less removes them all, so the new token is still
    // stored. The hash settles equal expiry times.
    c.run("DELETE FROM tokens WHERE account_id = ? AND hash NOT IN (SELECT hash FROM tokens WHERE account_id = ?"
          " ORDER BY expires_at DESC, hash LIMIT ?)",
          params(a.id, a.id, int64_t(std::max(0, options_.max_tokens_per_account - 1))));
    c.run("INSERT INTO tokens (hash, account_id, expires_at) VALUES (?, ?, ?)",
          params(text(token_hash), a.id, token_expires_at));
    touch_day(c, a.id, today);
    return a;
  });
  // Cached only after the commit, so a login that was rolled back leaves no token in the cache.
  tokens_->put(token_hash, account.id, token_expires_at, now);
  return account;
}

bool Store::account_exists(std::string_view kind, std::string_view external_id) {
  auto l = lease();
  return !(*l).run("SELECT id FROM accounts WHERE kind = ? AND external_id = ?", params(text(kind), text(external_id)))
              .rows.empty();
}

// Asks the cache first and the database only when that has no answer. A token whose expires_at
// equals now no longer counts, which agrees with the cleanup in login().
std::optional<int64_t> Store::account_for_token(std::string_view token_hash, int64_t now) {
  if (auto known = tokens_->find(token_hash, now)) return known;
  auto l = lease();
  auto r = (*l).run("SELECT account_id, expires_at FROM tokens WHERE hash = ? AND expires_at > ?",
                    params(text(token_hash), now));
  if (r.rows.empty()) {
    // Drops whatever the cache may still hold for a token the database does not accept.
    tokens_->forget(token_hash);
    return std::nullopt;
  }
  tokens_->put(token_hash, r.rows[0].integer(0), r.rows[0].integer(1), now);
  return r.rows[0].integer(0);
}

// Makes no database call. An empty answer means that the cache cannot tell, not that the token is
// invalid; account_for_token() decides that.
std::optional<int64_t> Store::cached_account_for_token(std::string_view token_hash, int64_t now) const {
  return tokens_->find(token_hash, now);
}

std::optional<Account> Store::account(int64_t id) {
  auto l = lease();
  auto r = (*l).run(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE id = ?", params(id));
  if (r.rows.empty()) return std::nullopt;
  return read_account(r.rows[0]);
}

std::optional<Account> Store::account_by_public_id(std::string_view public_id) {
  auto l = lease();
  auto r = (*l).run(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE public_id = ?", params(text(public_id)));
  if (r.rows.empty()) return std::nullopt;
  return read_account(r.rows[0]);
}

namespace {
constexpr const char* kSaveSql = "SELECT data FROM saves WHERE account_id = ? AND save_type = ?";

// No row means that nothing was saved yet, which differs from a save whose data is empty.
std::optional<std::string> read_save(const Result& r) {
  if (r.rows.empty()) return std::nullopt;
  return r.rows[0].text(0);
}
}  // namespace

std::optional<std::string> Store::save(int64_t account, std::string_view save_type) {
  auto l = lease();
  return read_save((*l).run(kSaveSql, params(account, text(save_type))));
}

std::unique_ptr<LoopConnection> Store::open_loop_connection(boost::asio::io_context& loop) const {
  if (dialect_ == Dialect::Postgres) return std::make_unique<Pipeline>(loop, url_);
  // The loop connections share one mutex, loop_writers_, so that their write batches take turns.
  return std::make_unique<SqliteBatch>(loop, sqlite_settings(), loop_writers_);
}

// The callback tells three cases apart: an empty outer optional means the read failed, an empty
// inner one means there is no save, and otherwise the data is inside. When this returns false,
// done is never called.
bool Store::save(LoopConnection& db, int64_t account, std::string_view save_type,
                 Later<std::optional<std::string>> done) {
  return db.run(kSaveSql, params(account, text(save_type)), [done = std::move(done)](std::optional<Result> r) {
    if (!r) return done(std::nullopt);
    std::optional<std::string> data;
    try {
      data = read_save(*r);
    } catch (const std::exception&) {
      return done(std::nullopt);
    }
    // Called outside the try block, so an exception thrown by done itself cannot make it run a
    // second time. The in_place form keeps a missing save from turning into a failed read.
    done(std::optional<std::optional<std::string>>(std::in_place, std::move(data)));
  });
}

namespace {
// The latest write of a section wins; writing the same twice leaves what once does.
constexpr const char* kPutSaveSql =
    "INSERT INTO saves (account_id, save_type, data, updated_at) VALUES (?, ?, ?, ?)"
    " ON CONFLICT (account_id, save_type) DO UPDATE SET data = excluded.data, updated_at = excluded.updated_at";
}  // namespace

void Store::put_save(int64_t account, std::string_view save_type, std::string_view data, int64_t now) {
  auto l = lease();
  (*l).run(kPutSaveSql, params(account, text(save_type), text(data), now));
}

// Fits run_committed() because the upsert can be repeated without harm. done(true) means the save
// is committed; done(false) means it may not be, and the caller can write it again.
bool Store::put_save(LoopConnection& db, int64_t account, std::string_view save_type, std::string_view data,
                     int64_t now, std::function<void(bool)> done) {
  return db.run_committed(kPutSaveSql, params(account, text(save_type), text(data), now),
                                [done = std::move(done)](std::optional<Result> r) { done(r.has_value()); });
}

// An account that does not exist reads as a balance of 0 with ok true.
Balance Store::balance(int64_t account, Currency currency) {
  auto l = lease();
  auto r = (*l).run("SELECT " + column(currency) + " FROM accounts WHERE id = ?", params(account));
  return {true, r.rows.empty() ? 0 : r.rows[0].integer(0)};
}

// Changes one balance and records it in the ledger; it runs inside the caller's transaction so
// that both are stored together. Refusals return ok false with the current balance, or 0 for an
// unknown account, and write nothing.
Balance Store::change(Connection& c, int64_t account, Currency currency, int64_t delta, std::string_view source,
                      int64_t now) {
  const std::string col = column(currency);
  Result r;
  // Check and update are one statement, so no other writer can come between them. With a balance
  // of 50 and a delta of -80, the condition asks for at least 80, no row matches and the result is
  // false with 50.
  if (delta < 0) {
    r = c.run("UPDATE accounts SET " + col + " = " + col + " - ? WHERE id = ? AND " + col + " >= ? RETURNING " + col,
              params(-delta, account, -delta));
  } else {
    // The limit is checked as balance <= max - delta, which avoids adding past the integer range.
    // With a maximum of 1000 and a delta of 300, a balance of 700 passes and 701 is refused.
    r = c.run("UPDATE accounts SET " + col + " = " + col + " + ? WHERE id = ? AND " + col + " <= ? RETURNING " + col,
              params(delta, account, options_.max_balance - delta));
  }
  if (r.rows.empty()) {
    auto cur = c.run("SELECT " + col + " FROM accounts WHERE id = ?", params(account));
    return {false, cur.rows.empty() ? 0 : cur.rows[0].integer(0)};
  }
  const int64_t value = r.rows[0].integer(0);
  // A zero change succeeds without a ledger entry.
  if (delta != 0)
    c.run("INSERT INTO ledger (account_id, currency, delta, balance, source, at) VALUES (?, ?, ?, ?, ?, ?)",
          params(account, col, delta, value, text(source), now));
  return {true, value};
}

Balance Store::subtract(int64_t account, Currency currency, int64_t amount, std::string_view source, int64_t now) {
  // The amount is negated here; a delta below zero is what makes change() check the funds.
  return transaction(true, [&](Connection& c) { return change(c, account, currency, -amount, source, now); });
}

// Spends at most once per account and request_id, so a client may repeat a request whose answer
// was lost. The last field of the result is true for a repeat. A refused spend is recorded as
// well: repeating it under the same id stays refused even if the balance has grown since.
Store::NamedSpend Store::subtract_once(int64_t account, Currency currency, int64_t amount,
                                       std::string_view request_id, std::string_view source, int64_t now) {
  return transaction(true, [&](Connection& c) {
    const std::string col = column(currency);
    // Inserting the row claims the id before any money moves; ok starts at 0 and is set once
    // change() has decided.
    auto fresh = c.run(
        "INSERT INTO spend_requests (account_id, request_id, currency, amount, ok, at) VALUES (?, ?, ?, ?, 0, ?)"
        " ON CONFLICT (account_id, request_id) DO NOTHING",
        params(account, text(request_id), col, amount, now));
    if (fresh.changes == 0) {
      auto first = c.run("SELECT currency, amount, ok FROM spend_requests WHERE account_id = ? AND request_id = ?",
                         params(account, text(request_id)));
      auto cur = c.run("SELECT " + col + " FROM accounts WHERE id = ?", params(account));
      const int64_t value = cur.rows.empty() ? 0 : cur.rows[0].integer(0);
      // An id reused with another currency or amount is not the same request and gets ok false. A
      // true repeat gets the first outcome, but the balance as it is now.
      const bool same = !first.rows.empty() && first.rows[0].text(0) == col && first.rows[0].integer(1) == amount;
      return NamedSpend{{same && first.rows[0].integer(2) == 1, value}, true};
    }
    const Balance b = change(c, account, currency, -amount, source, now);
    c.run("UPDATE spend_requests SET ok = ? WHERE account_id = ? AND request_id = ?",
          params(int64_t(b.ok ? 1 : 0), account, text(request_id)));
    return NamedSpend{b, false};
  });
}

bool Store::exchange(int64_t account, Currency pay, int64_t price,
                     const std::vector<std::pair<Currency, int64_t>>& credits, std::string_view source, int64_t now) {
  return transaction(true, [&](Connection& c) {
    // A refused payment has written nothing, so no rollback is needed here.
    if (!change(c, account, pay, -price, source, now).ok) return false;
    for (const auto& [currency, amount] : credits) {
      if (!change(c, account, currency, amount, source, now).ok) {
        // Undoes the payment and the credits made so far: one credit that would pass the maximum
        // balance cancels the whole exchange.
        c.rollback();
        return false;
      }
    }
    return true;
  });
}

// Keeps one pending spend per account; a later one replaces the amount and time of the one before.
void Store::record_spend(int64_t account, int64_t rupy, int64_t now) {
  auto l = lease();
  (*l).run(
      "INSERT INTO pending_spends (account_id, rupy, at) VALUES (?, ?, ?)"
      " ON CONFLICT (account_id) DO UPDATE SET rupy = excluded.rupy, at = excluded.at",
      params(account, rupy, now));
}

// The delete is both check and use: the amount must match exactly and the record must not be older
// than since. A second call finds no row and returns false.
bool Store::consume_spend(int64_t account, int64_t rupy, int64_t since) {
  auto l = lease();
  return (*l).run("DELETE FROM pending_spends WHERE account_id = ? AND rupy = ? AND at >= ?",
                  params(account, rupy, since))
             .changes == 1;
}

namespace {
// Counts one use of a rule per account, code and period, and returns false once the limit is
// reached. With a limit of 3 the first call inserts count 1, the next two raise it to 3, and the
// fourth fails the WHERE and changes no row.
bool take_claim(Connection& c, int64_t account, const ClaimRule& rule, int64_t now) {
  // The insert does not look at the limit, so without this check a limit of 0 would still allow
  // one claim.
  if (rule.limit < 1) return false;
  auto r = c.run(
      "INSERT INTO claims (account_id, code, period, count, updated_at) VALUES (?, ?, ?, 1, ?)"
      " ON CONFLICT (account_id, code, period) DO UPDATE SET count = claims.count + 1,"
      " updated_at = excluded.updated_at WHERE claims.count < ?",
      params(account, text(rule.code), rule.period, now, rule.limit));
  return r.changes == 1;
}
}  // namespace

// Credits an amount, tied to a claim when rule is given: claim and credit are committed together
// or not at all. A claim already used up gives ok false with the unchanged balance.
Balance Store::add(int64_t account, Currency currency, int64_t amount, std::string_view source, int64_t now,
                   const ClaimRule* rule) {
  return transaction(true, [&](Connection& c) {
    if (rule && !take_claim(c, account, *rule, now)) {
      auto cur = c.run("SELECT " + column(currency) + " FROM accounts WHERE id = ?", params(account));
      return Balance{false, cur.rows.empty() ? 0 : cur.rows[0].integer(0)};
    }
    Balance b = change(c, account, currency, amount, source, now);
    if (!b.ok) c.rollback();  // the claim is not used up by a refused addition
    return b;
  });
}

bool Store::claim(int64_t account, const ClaimRule& rule, int64_t now) {
  return transaction(true, [&](Connection& c) { return take_claim(c, account, rule, now); });
}

int64_t Store::claim_count(int64_t account, std::string_view code, int64_t period) {
  auto l = lease();
  auto r = (*l).run("SELECT count FROM claims WHERE account_id = ? AND code = ? AND period = ?",
                    params(account, text(code), period));
  return r.rows.empty() ? 0 : r.rows[0].integer(0);
}

int64_t Store::claim_total(int64_t account, std::string_view prefix) {
  auto l = lease();
  // Comparing with substr takes the prefix literally, where LIKE would treat "_" and "%" as
  // wildcards. The cast is there because PostgreSQL sums BIGINT values as NUMERIC; COALESCE turns
  // the sum of no rows into 0.
  auto r = (*l).run(
      "SELECT CAST(COALESCE(SUM(count), 0) AS BIGINT) FROM claims WHERE account_id = ? AND substr(code, 1, ?) = ?",
      params(account, int64_t(prefix.size()), text(prefix)));
  return r.rows.empty() ? 0 : r.rows[0].integer(0);
}

void Store::set_flag(int64_t account, Flag flag) {
  auto l = lease();
  const char* sql = flag == Flag::IsUpdated ? "UPDATE accounts SET is_updated = 1 WHERE id = ?"
                                            : "UPDATE accounts SET is_tutorial_done = 1 WHERE id = ?";
  (*l).run(sql, params(account));
}

// Returns false when another account holds the name. Names are compared by a key with A to Z
// lowered, so "Ana" and "ANA" collide; other bytes are kept as they are. The account's own row is
// left out of the check, so it may change the case of its name.
bool Store::set_username(int64_t account, std::string_view name) {
  std::string key;
  for (char ch : name) key += char(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  try {
    return transaction(true, [&](Connection& c) {
      auto taken = c.run("SELECT id FROM accounts WHERE username_key = ? AND id <> ?", params(key, account));
      if (!taken.rows.empty()) return false;
      c.run("UPDATE accounts SET username = ?, username_key = ? WHERE id = ?", params(text(name), key, account));
      return true;
    });
  } catch (const DbError&) {
    // two accounts raced for one name: the unique index refused the later one
    auto l = lease();
    // The failed transaction has already returned its connection, so this lease cannot wait on it.
    // Any error that a competing holder does not explain is passed on.
    auto holder = (*l).run("SELECT id FROM accounts WHERE username_key = ?", params(key));
    if (!holder.rows.empty() && holder.rows[0].integer(0) != account) return false;
    throw;
  }
}

DailyLogin Store::daily_login(int64_t account, int64_t today) {
  return transaction(true, [&](Connection& c) {
    // Comes first so that the count returned already includes today.
    touch_day(c, account, today);
    auto r = c.run("SELECT login_count, daily_claimed_day FROM accounts WHERE id = ?", params(account));
    DailyLogin d;
    if (!r.rows.empty()) {
      d.login_count = r.rows[0].integer(0);
      d.reward_claimed = r.rows[0].integer(1) == today;
    }
    return d;
  });
}

// Returns true once per day: the update matches only while daily_claimed_day differs from today,
// so the second call changes no row. The day is counted first, in case the claim is the account's
// first call of the day.
bool Store::claim_daily(int64_t account, int64_t today) {
  return transaction(true, [&](Connection& c) {
    touch_day(c, account, today);
    auto r = c.run("UPDATE accounts SET daily_claimed_day = ? WHERE id = ? AND daily_claimed_day <> ?",
                   params(today, account, today));
    return r.changes == 1;
  });
}

// Adds and reads in one statement, so the value returned includes this addition, and the first
// call for a key creates the counter.
int64_t Store::add_event_counter(std::string_view event_key, int64_t amount) {
  auto l = lease();
  auto r = (*l).run(
      "INSERT INTO event_counters (event_key, counter) VALUES (?, ?)"
      " ON CONFLICT (event_key) DO UPDATE SET counter = event_counters.counter + excluded.counter RETURNING counter",
      params(text(event_key), amount));
  return r.rows.empty() ? 0 : r.rows[0].integer(0);
}

int64_t Store::event_counter(std::string_view event_key) {
  auto l = lease();
  auto r = (*l).run("SELECT counter FROM event_counters WHERE event_key = ?", params(text(event_key)));
  return r.rows.empty() ? 0 : r.rows[0].integer(0);
}

// Adds to the score and renews updated_at, which breaks ties in leaderboard().
void Store::add_score(std::string_view event_key, int64_t account, int64_t amount, int64_t now) {
  auto l = lease();
  (*l).run(
      "INSERT INTO scores (event_key, account_id, score, updated_at) VALUES (?, ?, ?, ?)"
      " ON CONFLICT (event_key, account_id) DO UPDATE SET score = scores.score + excluded.score,"
      " updated_at = excluded.updated_at",
      params(text(event_key), account, amount, now));
}

std::vector<ScoreRow> Store::leaderboard(std::string_view event_key, int64_t limit) {
  auto l = lease();
  auto r = (*l).run(
      "SELECT a.username, s.score FROM scores s JOIN accounts a ON a.id = s.account_id"
      " WHERE s.event_key = ? AND s.score > 0 ORDER BY s.score DESC, s.updated_at ASC, s.account_id ASC LIMIT ?",
      params(text(event_key), limit));
  std::vector<ScoreRow> out;
  out.reserve(r.rows.size());
  // The rank is the position in the sorted list, so equal scores get different ranks: the first
  // row is added while out is empty and gets rank 1.
  for (const Row& row : r.rows) out.push_back({row.text(0), row.integer(1), int64_t(out.size() + 1)});
  return out;
}

// Finds the rank by counting the rows ahead, without building the whole list. An account without a
// positive score gets its name and the default score and rank.
ScoreRow Store::user_score(std::string_view event_key, int64_t account) {
  auto l = lease();
  Connection& c = *l;
  ScoreRow row;
  auto name = c.run("SELECT username FROM accounts WHERE id = ?", params(account));
  if (!name.rows.empty()) row.username = name.rows[0].text(0);
  auto mine = c.run("SELECT score, updated_at FROM scores WHERE event_key = ? AND account_id = ?",
                    params(text(event_key), account));
  if (mine.rows.empty() || mine.rows[0].integer(0) <= 0) return row;
  row.score = mine.rows[0].integer(0);
  const int64_t at = mine.rows[0].integer(1);
  // Must follow the sort order of leaderboard(): higher score, then earlier update, then smaller
  // id. For a score of 90 updated at 7, rows with 120 at 9 and 90 at 5 are both ahead, so the rank
  // is 3.
  auto ahead = c.run(
      "SELECT COUNT(*) FROM scores WHERE event_key = ? AND (score > ? OR (score = ? AND"
      " (updated_at < ? OR (updated_at = ? AND account_id < ?))))",
      params(text(event_key), row.score, row.score, at, at, account));
  row.rank = (ahead.rows.empty() ? 0 : ahead.rows[0].integer(0)) + 1;
  return row;
}

// Records a purchase and credits it in one transaction; an exception undoes the record too, so the
// call can be repeated.
PurchaseOutcome Store::credit_purchase(int64_t account, const Purchase& p,
                                       const std::vector<std::pair<Currency, int64_t>>& credits,
                                       const ClaimRule* once, int64_t now) {
  return transaction(true, [&](Connection& c) {
    auto fresh = c.run(
        "INSERT INTO purchases (purchase_id, account_id, order_id, package_name, product_id, purchase_time,"
        " credited_at) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (purchase_id) DO NOTHING",
        params(p.purchase_id, account, p.order_id, p.package_name, p.product_id, p.purchase_time, now));
    // The purchase was recorded before: for the same account this is a repeat and nothing is
    // credited again, while another account is told so by its own outcome.
    if (fresh.changes != 1) {
      auto owner = c.run("SELECT account_id FROM purchases WHERE purchase_id = ?", params(p.purchase_id));
      const bool own = !owner.rows.empty() && owner.rows[0].integer(0) == account;
      return own ? PurchaseOutcome::Replayed : PurchaseOutcome::OtherAccount;
    }
    if (once && !take_claim(c, account, *once, now)) {
      c.rollback();  // the purchase is not recorded, so a refund stays possible
      return PurchaseOutcome::AlreadyOwned;
    }
    const std::string source = "iap:" + p.product_id;
    for (const auto& [currency, amount] : credits) change(c, account, currency, amount, source, now);
    return PurchaseOutcome::Credited;
  });
}

void Store::log(int64_t account, std::string_view kind, std::string_view value, int64_t now) {
  auto l = lease();
  (*l).run("INSERT INTO logs (account_id, kind, value, at) VALUES (?, ?, ?, ?)",
           params(account, text(kind), text(value), now));
}

// Entries come in id order, each with the balance after its change.
std::vector<Store::LedgerEntry> Store::ledger(int64_t account) {
  auto l = lease();
  auto r = (*l).run("SELECT currency, delta, balance, source FROM ledger WHERE account_id = ? ORDER BY id",
                    params(account));
  std::vector<LedgerEntry> out;
  for (const Row& row : r.rows) out.push_back({row.text(0), row.integer(1), row.integer(2), row.text(3)});
  return out;
}

}  // namespace backend::store
