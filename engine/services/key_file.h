#pragma once
// A signing key kept in a file of its own (owner-only), made the first time it is needed.
#include <filesystem>
#include <optional>
#include <string>

namespace engine::services {

// The private key (base64url Ed25519) in `path`, made and written there when the file is
// missing; nullopt when it can be neither read nor made. The public key is written beside it,
// in `path` + ".pub".
std::optional<std::string> load_or_make_private_key(const std::filesystem::path& path);

}  // namespace engine::services
