/*
 * Turns a display rate in hertz into the length of one refresh, in whole nanoseconds.
 */
#include <chrono>
#include <cstdint>

#include "presentation/platform_window.h"

namespace quillomat {

std::chrono::nanoseconds refresh_period_of(double hertz) {
  constexpr double when_unknown = 60;
  // Zero, negative and NaN rates all fail the comparison and count as 60, which gives 16666666 ns.
  const double rate = hertz > 0 ? hertz : when_unknown;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / rate));
}

}  // namespace quillomat
