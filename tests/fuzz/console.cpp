// The console: the input's lines are commands on a fresh session whose server never answers.
// Whatever they say, the session keeps running. Waits are cut to three seconds of game
// time each so that an input stays quick.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>

#include "frontend/console/console.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr double kLongestWait = 3;
constexpr int kMostLines = 32;

struct NullBuffer : std::streambuf {
  int overflow(int c) override { return c; }
};

bool too_long(const std::string& line) {
  const auto words = frontend::split_words(line);
  return words.size() == 2 && words[0] == "wait" && !(std::strtod(words[1].c_str(), nullptr) <= kLongestWait);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzz::quiet(), true);
  (void)quiet;
  NullBuffer null;
  std::ostream out(&null);
  fuzz::Session s;
  if (!s.world.ok()) fuzz::finding("the session does not build", s.world.error());
  frontend::Console console(s.engine, s.world, out);
  s.engine.run_for(0.2);
  std::string_view in = fuzz::text(data, size);
  for (int n = 0; n < kMostLines && !in.empty(); ++n) {
    const auto end = in.find('\n');
    const std::string line(in.substr(0, end));
    in = end == std::string_view::npos ? std::string_view() : in.substr(end + 1);
    if (too_long(line)) continue;
    if (!console.execute(line)) break;
  }
  return 0;
}
