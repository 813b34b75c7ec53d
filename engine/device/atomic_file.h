#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Writes the whole file aside and renames it into place, so a crash mid-write leaves
// either the old file or the new one, never a mix. Returns false (and logs) on failure.
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes, bool owner_only = false);
// The whole file, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);

}  // namespace engine
