#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Writes the whole file aside and renames it into place, so a crash mid-write leaves
// either the old file or the new one, never a mix; the folder is synced after the rename so
// that a power loss cannot undo it. Returns false (and logs) on failure.
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes, bool owner_only = false);
// How many folder syncs this process has made after a rename (a power loss cannot be
// simulated in a test; this shows the sync is asked for).
uint64_t directory_syncs();
// The whole file, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);

}  // namespace engine
