/*
 * Encrypts the save text into a file and reads it back, with a key stored in the same folder. Each
 * public operation begins with a KeyWipe, which holds the lock until the operation ends and then
 * clears the key. f_LoadKey fills the shared m_Key and relies on its caller holding that lock.
 * Writing may create a key, while reading needs the existing one. Failures are returned as false
 * or an empty optional, not thrown by this code's own checks.
 */
#include "game/persistence/encryption_manager.h"

#include <sys/stat.h>

#include <cstring>
#include <iterator>
#include <mutex>

#include "engine/crypto/aes.h"
#include "engine/device/atomic_file.h"
#include "engine/log/log.h"

namespace game::Module::Encryption {

std::array<uint8_t, 16> Encryption_Manager::m_Key{};
std::ifstream Encryption_Manager::m_DataStream;

namespace {

std::filesystem::path key_path(const std::filesystem::path& folder) {
  return folder / Encryption_Manager::kKeyFileName;
}

// A bare file name such as save.dat has no parent, so its key is looked for in the current
// directory.
std::filesystem::path folder_of(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// One operation at a time uses the shared key and stream (the local file's writer runs
// off the main loop); the key is wiped when the operation ends, however it ends.
std::mutex g_operation;
// The destructor's body runs before its members are destroyed, so the key is cleared while the
// lock is still held. The mutex is not recursive: one public operation must not call another.
struct KeyWipe {
  std::lock_guard<std::mutex> lock{g_operation};
  ~KeyWipe() { std::memset(Encryption_Manager::m_Key.data(), 0, Encryption_Manager::m_Key.size()); }
};

bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length; 0 marks a byte that cannot start one, such as a
    // stray continuation byte.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = cp << 6 | (cc & 0x3F);
    }
    // The smallest code point for each length rejects overlong forms: C0 80 decodes to 0, below
    // the 0x80 that two bytes require. Surrogates and values above 0x10FFFF are refused too.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

}  // namespace

bool Encryption_Manager::f_LoadKey(const std::filesystem::path& folder, bool create) {
  const auto path = key_path(folder);
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    auto text = engine::read_file(path);
    // A key file that cannot be read counts as empty text. The view points into text, which must
    // outlive it.
    std::string_view hex = text ? std::string_view(*text) : std::string_view();
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' ')) hex.remove_suffix(1);
    if (auto key = engine::crypto::key_from_hex(hex)) {
      m_Key = *key;
      // Keep the key private even if its mode was widened by hand.
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(path.c_str(), 0600);
      return true;
    }
    engine::log::error("the device key " + path.string() + " is unusable");
    if (!create) return false;
    // A key that cannot be read cannot decrypt anything either: replace it.
  } else if (!create) {
    engine::log::error("no device key in " + folder.string());
    return false;
  }
  if (!engine::crypto::random_bytes(m_Key.data(), m_Key.size())) {
    engine::log::error("no random bytes for a device key");
    return false;
  }
  // The new key counts as loaded only if it was stored; otherwise f_WriteFile stops before
  // encrypting data under a key that would be lost.
  return engine::write_file_atomic(path, engine::crypto::to_hex(m_Key.data(), m_Key.size()) + "\n", true);
}

bool Encryption_Manager::f_EnsureKey(const std::filesystem::path& folder) {
  KeyWipe wipe;
  return f_LoadKey(folder, true);
}

bool Encryption_Manager::f_WriteFile(const std::filesystem::path& p_SavePath, std::string_view p_UnEncryptedJson) {
  KeyWipe wipe;
  if (!f_LoadKey(folder_of(p_SavePath), true)) return false;
  // A fresh random vector for each write makes equal texts encrypt differently. It is not secret
  // and goes in front of the cipher text, where f_ReadFile expects it.
  engine::crypto::AesIv iv{};
  if (!engine::crypto::random_bytes(iv.data(), iv.size())) {
    engine::log::error("no random bytes for the save file's vector");
    return false;
  }
  auto cipher = engine::crypto::aes128_cbc_encrypt(m_Key, iv, p_UnEncryptedJson);
  if (!cipher) {
    engine::log::error("cannot encrypt " + p_SavePath.string());
    return false;
  }
  // Padding always adds 1 to 16 bytes, so 100 bytes of text become 112 of cipher and a file of
  // 128.
  std::string bytes;
  bytes.reserve(iv.size() + cipher->size());
  bytes.append(reinterpret_cast<const char*>(iv.data()), iv.size());
  bytes.append(*cipher);
  return engine::write_file_atomic(p_SavePath, bytes, true);
}

std::optional<std::string> Encryption_Manager::f_ReadFile(const std::filesystem::path& p_ObjPath) {
  KeyWipe wipe;
  // Declared after wipe, so it is destroyed first and the shared stream is closed under the lock.
  // clear() drops the failure flags a short read or failed open leaves behind.
  struct Close {
    ~Close() { m_DataStream.close(); m_DataStream.clear(); }
  } close;
  m_DataStream.open(p_ObjPath, std::ios::binary);
  if (!m_DataStream) {
    engine::log::error("cannot open " + p_ObjPath.string());
    return std::nullopt;
  }
  engine::crypto::AesIv iv{};
  m_DataStream.read(reinterpret_cast<char*>(iv.data()), static_cast<std::streamsize>(iv.size()));
  if (m_DataStream.gcount() != static_cast<std::streamsize>(iv.size())) {
    engine::log::error(p_ObjPath.string() + " is too short");
    return std::nullopt;
  }
  std::string cipher((std::istreambuf_iterator<char>(m_DataStream)), std::istreambuf_iterator<char>());
  // Even an empty text pads to one block, so a whole file has at least 32 bytes. A 40-byte file
  // leaves 24 after the vector and is refused.
  if (cipher.empty() || cipher.size() % engine::crypto::kAesBlock != 0) {
    engine::log::error(p_ObjPath.string() + " is truncated");
    return std::nullopt;
  }
  // No key is created here, since a new one could not decrypt an existing file.
  if (!f_LoadKey(folder_of(p_ObjPath), false)) return std::nullopt;
  auto plain = engine::crypto::aes128_cbc_decrypt(m_Key, iv, cipher);
  // A wrong key can still produce valid padding by chance, so the UTF-8 check is a second test of
  // the result.
  if (!plain || !valid_utf8(*plain)) {
    engine::log::error(p_ObjPath.string() + " does not decrypt with this device's key");
    return std::nullopt;
  }
  if (plain->starts_with("\xEF\xBB\xBF")) plain->erase(0, 3);
  return plain;
}

}  // namespace game::Module::Encryption
