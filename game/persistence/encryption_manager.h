#pragma once
// The encrypted local save file: a 16-byte vector, then the text under AES-128-CBC with
// PKCS#7 padding. The key is this device's own, kept beside the file as `device.key`
// (32 hexadecimal digits, readable by the owner only) and created on first use.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace game::Module::Encryption {

class Encryption_Manager {
 public:
  static constexpr const char* kKeyFileName = "device.key";

  // Writes the file aside and renames it over `p_SavePath`, so a failed write leaves the
  // previous file in place. False (logged) when it could not be written.
  static bool f_WriteFile(const std::filesystem::path& p_SavePath, std::string_view p_UnEncryptedJson);
  // The text of the file, or nothing (logged) when the file is missing, too short, not
  // whole blocks, written under another key, or not UTF-8. A leading byte-order mark is
  // dropped.
  static std::optional<std::string> f_ReadFile(const std::filesystem::path& p_ObjPath);

  // Makes sure the device key of `folder` exists (created at random when missing or
  // unusable). False when it could not be created.
  static bool f_EnsureKey(const std::filesystem::path& folder);

  // The key of the operation in progress; wiped once the operation ends.
  static std::array<uint8_t, 16> m_Key;
  // The stream of the read in progress; closed once the read ends.
  static std::ifstream m_DataStream;

 private:
  static bool f_LoadKey(const std::filesystem::path& folder, bool create);
};

}  // namespace game::Module::Encryption
