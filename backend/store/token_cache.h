// Bearer tokens the database has confirmed recently, so that an authenticated request does not
// need a statement of its own. An entry answers until its token expires, and at most
// `recheck_seconds` after the database last confirmed it: a token deleted from the database (by
// another node or by an operator) stops working within that time; forget() ends it at once here.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace backend::store {

class TokenCache {
 public:
  TokenCache(int64_t recheck_seconds, std::size_t capacity) : recheck_(recheck_seconds), capacity_(capacity) {}

  // The account of a confirmed, unexpired token; nullopt sends the caller to the database.
  std::optional<int64_t> find(std::string_view hash, int64_t now) const;
  // The database confirmed the token at `now`.
  void put(std::string_view hash, int64_t account, int64_t expires_at, int64_t now);
  void forget(std::string_view hash);

 private:
  struct Entry {
    int64_t account = 0, expires_at = 0, confirmed_at = 0;
  };
  // Looks keys up by string_view without building a string.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void make_room(int64_t now);

  const int64_t recheck_;
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
};

}  // namespace backend::store
