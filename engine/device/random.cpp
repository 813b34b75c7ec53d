#include "engine/device/random.h"

namespace engine {

float Random::range(float min, float max) {
  if (!(min < max)) return min;
  // 24 random bits over 2^24 - 1 steps reach both bounds exactly.
  constexpr uint32_t kSteps = (1u << 24) - 1;
  uint32_t bits = static_cast<uint32_t>(gen_() >> 40);
  double u = static_cast<double>(bits) / kSteps;
  float v = static_cast<float>(min + (static_cast<double>(max) - min) * u);
  return v > max ? max : (v < min ? min : v);
}

int Random::range(int min, int max) {
  if (min >= max) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t x;
  do x = gen_();
  while (x >= limit);
  return static_cast<int>(min + static_cast<int64_t>(x % span));
}

}  // namespace engine
