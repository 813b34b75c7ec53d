/*
 * Keeps token answers in one mutex-guarded map: a miss in find sends the caller to the database,
 * and put stores what it confirmed. make_room runs inside put with the mutex already held, so it
 * must not lock again.
 */
#include "backend/store/token_cache.h"

namespace backend::store {

std::optional<int64_t> TokenCache::find(std::string_view hash, int64_t now) const {
  if (recheck_ <= 0) return std::nullopt;
  std::lock_guard lock(mutex_);
  auto it = entries_.find(hash);
  if (it == entries_.end()) return std::nullopt;
  const Entry& e = it->second;
  // With a recheck of 2, an entry confirmed at 100 answers at 100 and 101 but not at 102, nor at
  // 99 if the clock steps back.
  if (now >= e.expires_at || now < e.confirmed_at || now >= e.confirmed_at + recheck_) return std::nullopt;
  return e.account;
}

void TokenCache::put(std::string_view hash, int64_t account, int64_t expires_at, int64_t now) {
  if (recheck_ <= 0) return;
  std::lock_guard lock(mutex_);
  auto it = entries_.find(hash);
  if (it == entries_.end()) {
    make_room(now);
    it = entries_.emplace(std::string(hash), Entry{}).first;
  }
  it->second = Entry{account, expires_at, now};
}

void TokenCache::forget(std::string_view hash) {
  std::lock_guard lock(mutex_);
  if (auto it = entries_.find(hash); it != entries_.end()) entries_.erase(it);
}

// Drops the entries that can no longer answer; when every one still can, starts over.
void TokenCache::make_room(int64_t now) {
  if (entries_.size() < capacity_) return;
  std::erase_if(entries_, [&](const auto& kv) {
    return now >= kv.second.expires_at || now >= kv.second.confirmed_at + recheck_;
  });
  if (entries_.size() >= capacity_) entries_.clear();
}

}  // namespace backend::store
