// A public key the server verifies with: the configured one, or else the one a local key file
// holds (the game's own identity or store stand-in on this machine, which may make its key
// after the server started and make a new one when its data folder is reset). Safe from any thread.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>

namespace backend::api {

class PublicKey {
 public:
  explicit PublicKey(std::string key, std::filesystem::path file = {}) : key_(std::move(key)), file_(std::move(file)) {}
  // Empty while neither is known.
  std::string get() const;
  // Where the key is read from when none was configured; empty: nowhere.
  const std::filesystem::path& file() const { return file_; }

 private:
  const std::string key_;
  const std::filesystem::path file_;
  mutable std::mutex mutex_;
  mutable std::string read_;
  mutable std::filesystem::file_time_type read_at_{};
};

}  // namespace backend::api
