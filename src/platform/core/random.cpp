// The engine's random generator.
#include "platform/core/random.h"

#include <chrono>

namespace platform {

// Wraps one 64-bit Mersenne Twister, shared through random() and seeded from the clock on first
// use; calling seed() restarts its sequence.
Random::Random() {
  seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void Random::seed(std::uint64_t s) {
  gen_.seed(s);
}

int Random::range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  // This distribution includes both ends, hence the minus one: range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> d(min, max_exclusive - 1);
  return d(gen_);
}

float Random::range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(gen_);
}

Random& random() {
  static Random r;
  return r;
}

}  // namespace platform
