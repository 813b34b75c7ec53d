// The content loaders: the session is built on a copy of the authored content in which one
// file (picked by the first byte, in path order) holds the rest of the input. It builds, or
// stops with a ContentError; any other exception escapes the session's builder and ends
// the run as a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/device/atomic_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

struct ContentCopy {
  fs::path dir = fuzz::scratch_dir() / "content";
  std::vector<fs::path> files;  // relative, in path order
  ContentCopy() {
    fs::copy(PANTRY_CONTENT_DIR, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(fs::relative(e.path(), dir));
    std::sort(files.begin(), files.end());
  }
};

void put(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzz::quiet(), true);
  (void)quiet;
  static ContentCopy copy;
  if (size == 0) return 0;
  const fs::path& file = copy.files[data[0] % copy.files.size()];
  const auto original = engine::read_file(fs::path(PANTRY_CONTENT_DIR) / file);
  put(copy.dir / file, fuzz::text(data + 1, size - 1));
  {
    fuzz::Session s(copy.dir);
    if (s.world.ok()) s.engine.run_for(0.1);
  }
  put(copy.dir / file, original.value_or(""));
  return 0;
}
