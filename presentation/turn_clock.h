#pragma once

#include <chrono>
#include <ctime>

namespace quillomat {

// Paces the playback loop on the monotonic clock: a turn starts when its frame is shown, and its wait ends a
// given time after that start, so the drawing does not lengthen the turn. The wait sleeps; it never spins.
class TurnClock {
 public:
  void start_turn();
  // Sleeps until `length` after the last start; returns at once when that time has passed.
  void sleep_until_turn_over(std::chrono::nanoseconds length) const;

 private:
  timespec turn_start_{};
};

}  // namespace quillomat
