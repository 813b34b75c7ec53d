// The encrypted local file. The first byte picks what the rest is: the bytes of the file
// itself, a text written and read back (it must come back as written), or the device key
// file beside a good save.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/device/atomic_file.h"
#include "game/persistence/encryption_manager.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using game::Module::Encryption::Encryption_Manager;

bool ascii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

void put(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzz::quiet(), true);
  (void)quiet;
  if (size == 0) return 0;
  const auto dir = fuzz::scratch_dir() / "local";
  std::filesystem::create_directories(dir);
  const auto file = dir / "SaveJSON.JSON";
  const auto key = dir / Encryption_Manager::kKeyFileName;
  const auto rest = fuzz::text(data + 1, size - 1);
  put(key, "000102030405060708090a0b0c0d0e0f\n");
  switch (data[0] % 3) {
    case 0:
      put(file, rest);
      (void)Encryption_Manager::f_ReadFile(file);
      break;
    case 1: {
      if (!Encryption_Manager::f_WriteFile(file, rest)) fuzz::finding("the local file cannot be written");
      const auto back = Encryption_Manager::f_ReadFile(file);
      std::string_view expected = rest;
      if (expected.starts_with("\xEF\xBB\xBF")) expected.remove_prefix(3);
      if (!back && ascii(rest)) fuzz::finding("a written text does not read back");
      if (back && *back != expected) fuzz::finding("the local file reads back another text");
      break;
    }
    default:
      if (!Encryption_Manager::f_WriteFile(file, R"({"m_FirstLogin":true})")) fuzz::finding("the local file cannot be written");
      put(key, rest);
      (void)Encryption_Manager::f_ReadFile(file);
      break;
  }
  return 0;
}
