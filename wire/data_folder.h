// The game's data folder on this machine when none is named: the game keeps its files there,
// with the keys of its local identity and store stand-ins, whose public halves a game server on
// the same machine may trust.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace wire {

inline std::filesystem::path default_data_folder() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "pantry";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/pantry";
  return ".pantry";
}

// Where the stand-ins of a data folder keep their public keys.
inline std::filesystem::path identity_public_key_file(const std::filesystem::path& data) {
  return data / "identity" / "key.pub";
}
inline std::filesystem::path store_public_key_file(const std::filesystem::path& data) {
  return data / "store" / "key.pub";
}

}  // namespace wire
