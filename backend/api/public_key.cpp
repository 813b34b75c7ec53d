/*
 * Returns the configured key as it is, or else reads the key file again once its modification time
 * changes and keeps the result, even an empty one, under the mutex.
 */
#include "backend/api/public_key.h"

#include <fstream>

#include "wire/detail_ed25519.h"

namespace backend::api {

std::string PublicKey::get() const {
  if (!key_.empty() || file_.empty()) return key_;
  std::error_code ec;
  const auto modified = std::filesystem::last_write_time(file_, ec);
  if (ec) return {};
  std::lock_guard lock(mutex_);
  if (modified == read_at_) return read_;
  std::ifstream in(file_);
  std::string text;
  in >> text;  // one base64url word
  read_ = wire::is_public_key(text) ? text : "";
  read_at_ = modified;
  return read_;
}

}  // namespace backend::api
