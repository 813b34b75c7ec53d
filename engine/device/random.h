#pragma once
// The seedable uniform random generator. Deterministic for a seed on every platform.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }

  // A float in [min, max], both bounds included; min when min >= max.
  float range(float min, float max);
  // An integer in [min, max), the upper bound excluded; min when min >= max.
  int range(int min, int max);
  // A float in [0, 1], both bounds included.
  float value() { return range(0.0f, 1.0f); }
  uint64_t next_u64() { return gen_(); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
