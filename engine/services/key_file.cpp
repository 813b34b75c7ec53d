#include "engine/services/key_file.h"

#include "engine/device/atomic_file.h"
#include "wire/detail_ed25519.h"

namespace engine::services {

namespace {
// The public half beside the key, for whoever configures a server to trust it.
void write_public_half(const std::filesystem::path& path, const std::string& private_key) {
  const std::filesystem::path pub = path.string() + ".pub";
  const std::string text = wire::public_key_of(private_key) + "\n";
  if (read_file(pub) != text) write_file_atomic(pub, text);
}
}  // namespace

std::optional<std::string> load_or_make_private_key(const std::filesystem::path& path) {
  if (auto text = read_file(path)) {
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
    if (wire::public_key_of(*text).empty()) return std::nullopt;  // a damaged key is not silently replaced
    write_public_half(path, *text);
    return text;
  }
  auto pair = wire::generate_key_pair();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (!pair || !write_file_atomic(path, pair->private_key + "\n", true)) return std::nullopt;
  write_public_half(path, pair->private_key);
  return pair->private_key;
}

}  // namespace engine::services
