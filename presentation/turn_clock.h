#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include "presentation/monotonic_clock.h"

namespace quillomat {

// Paces the playback loop: a turn starts when its frame is shown, and its wait ends a given time after that
// start, so the drawing does not lengthen the turn. A turn that starts a little after the previous wait was
// due to end (the time it took to wake, service events and draw) counts from that due time instead, so such
// delays do not add up from turn to turn; after a longer hold-up it counts from its real start. The wait
// sleeps on the clock; it never spins. Before it sleeps, it may hand its time to work that can use it.
class TurnClock {
 public:
  // How late a turn may start and still count from the previous wait's end.
  static constexpr std::chrono::milliseconds catch_up_limit{5};
  // Work done at the start of each wait, told when the wait ends; the sleep after it ends then all the same.
  using SpareTimeWork = std::function<void(MonotonicTime wait_end)>;

  explicit TurnClock(MonotonicClock& clock, SpareTimeWork spare_time_work = nullptr)
      : clock_(clock), spare_time_work_(std::move(spare_time_work)) {}

  void start_turn();
  // Sleeps on the clock until `length` after the turn's start, a time that may have passed already.
  void sleep_until_turn_over(std::chrono::nanoseconds length);

 private:
  MonotonicClock& clock_;
  SpareTimeWork spare_time_work_;
  MonotonicTime turn_start_{};
  MonotonicTime wait_end_{};
  bool waited_ = false;
};

}  // namespace quillomat
