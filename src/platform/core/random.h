// The engine's one uniform random generator. Seed it (--seed) for repeatable runs;
// by default it is seeded from the clock.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  Random();
  void seed(std::uint64_t s);
  // A whole number in [min, max_exclusive); min when the range is empty.
  int range(int min, int max_exclusive);
  // A float in [min, max].
  float range(float min, float max);
  // A float in [0, 1].
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

Random& random();

}  // namespace platform
