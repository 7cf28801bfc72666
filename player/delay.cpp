#include "player/delay.h"

#include <algorithm>
#include <limits>

namespace quillomat {

std::uint64_t delay_counts(float k) {
  if (!(k >= 0.0f)) return 0;
  // 2^64 as a float; every float below it converts to uint64 exactly, and its whole part plus one still fits.
  constexpr float two_to_64 = 18446744073709551616.0f;
  if (k >= two_to_64) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(k) + 1;
}

std::chrono::nanoseconds turn_length(std::uint64_t counts, std::chrono::nanoseconds refresh) {
  const auto bounded = std::min(counts, longest_wait_counts);
  return std::max(count_length * static_cast<std::int64_t>(bounded), refresh);
}

}  // namespace quillomat
