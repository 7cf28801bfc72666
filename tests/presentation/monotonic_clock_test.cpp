// The system's monotonic clock, checked only for what no load can break: it never steps back and its sleep
// never ends before the deadline.
#include "presentation/monotonic_clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quillomat {
namespace {

using namespace std::chrono_literals;

TEST(SystemClock, NeverStepsBackAndNeverWakesBeforeTheDeadline) {
  const auto clock = make_system_clock();
  MonotonicTime previous = clock->now();
  for (const auto length : {0ms, 1ms, 20ms}) {
    const MonotonicTime deadline = clock->now() + length;
    clock->sleep_until(deadline);
    const MonotonicTime woke = clock->now();
    EXPECT_GE(woke, deadline);
    EXPECT_GE(woke, previous);
    previous = woke;
  }
  // A deadline already passed returns without sleeping; the clock still does not step back.
  clock->sleep_until(previous - 1s);
  EXPECT_GE(clock->now(), previous);
}

}  // namespace
}  // namespace quillomat
