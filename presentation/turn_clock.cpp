/*
 * Chains turns through wait_end_, which each wait sets and the next start_turn reads.
 */
#include "presentation/turn_clock.h"

namespace quillomat {

void TurnClock::start_turn() {
  const MonotonicTime now = clock_.now();
  // After a wait due at 100 ms, a start at 104 counts from 100, one at 105 from 105.
  const bool on_time = waited_ && now - wait_end_ < catch_up_limit;
  turn_start_ = on_time ? wait_end_ : now;
}

void TurnClock::sleep_until_turn_over(std::chrono::nanoseconds length) {
  wait_end_ = turn_start_ + length;
  waited_ = true;
  if (spare_time_work_) spare_time_work_(wait_end_);
  clock_.sleep_until(wait_end_);
}

}  // namespace quillomat
