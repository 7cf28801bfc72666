#pragma once

#include <chrono>
#include <vector>

#include "presentation/monotonic_clock.h"

namespace quillomat {

// A clock that moves only when told to, or when slept on: a sleep notes its deadline and jumps to it, if
// that lies ahead.
class ScriptedClock final : public MonotonicClock {
 public:
  MonotonicTime now() override { return now_; }
  void sleep_until(MonotonicTime deadline) override {
    deadlines.push_back(deadline);
    if (deadline > now_) now_ = deadline;
  }
  // Time spent on work: waking, servicing events, drawing, decoding.
  void spend(std::chrono::nanoseconds time) { now_ += time; }

  std::vector<MonotonicTime> deadlines;

 private:
  MonotonicTime now_ = std::chrono::seconds(1000);
};

}  // namespace quillomat
