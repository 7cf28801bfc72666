#pragma once

#include <chrono>
#include <memory>

namespace quillomat {

// A point in time on a monotonic clock: the time since that clock's own, arbitrary start.
using MonotonicTime = std::chrono::nanoseconds;

// A clock that never steps back and that can be slept on until a deadline. The system's clock is the one
// the program runs on; pacing logic takes the clock as a parameter so it can be driven by a scripted one.
class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;

  [[nodiscard]] virtual MonotonicTime now() = 0;
  // Blocks until `deadline`, never returning before it. A deadline that has passed costs no wait, though a
  // web page's clock still gives the browser its thread once.
  virtual void sleep_until(MonotonicTime deadline) = 0;
};

// The system's monotonic clock: the operating system's, whose sleep blocks the thread until the deadline, or
// a web page's, whose sleep gives the browser its thread until then, and once even when it has passed.
[[nodiscard]] std::unique_ptr<MonotonicClock> make_system_clock();

}  // namespace quillomat
