// Adding to the game's 32-bit counters (diamonds, points, lives, the start counter): a
// counter that is already at the largest value stays there rather than wrapping round to
// a negative number, which would both lose what was earned and be undefined behaviour.
#pragma once

#include <cstdint>
#include <limits>

namespace state {

constexpr std::int32_t saturating_add(std::int32_t value, std::int32_t delta) {
  const std::int64_t sum = std::int64_t{value} + std::int64_t{delta};
  if (sum > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (sum < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(sum);
}

}  // namespace state
