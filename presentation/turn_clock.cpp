#include "presentation/turn_clock.h"

#include <time.h>
#include <cerrno>
#include <cstring>
#include <string>

#include "presentation/presentation_failure.h"

namespace quillomat {
namespace {

constexpr long nanoseconds_per_second = 1'000'000'000;

timespec later_by(timespec start, std::chrono::nanoseconds length) {
  const auto total = static_cast<long long>(start.tv_nsec) + length.count();
  start.tv_sec += static_cast<time_t>(total / nanoseconds_per_second);
  start.tv_nsec = static_cast<long>(total % nanoseconds_per_second);
  return start;
}

std::chrono::nanoseconds between(timespec from, timespec to) {
  return std::chrono::seconds(to.tv_sec - from.tv_sec) + std::chrono::nanoseconds(to.tv_nsec - from.tv_nsec);
}

}  // namespace

void TurnClock::start_turn() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
    throw PresentationFailure(std::string("clock_gettime: ") + std::strerror(errno));
  const bool on_time = waited_ && between(wait_end_, now) < catch_up_limit;
  turn_start_ = on_time ? wait_end_ : now;
}

void TurnClock::sleep_until_turn_over(std::chrono::nanoseconds length) {
  const timespec end = later_by(turn_start_, length);
  wait_end_ = end;
  waited_ = true;
  int result = 0;
  // A signal may cut the sleep short; the end stays where it was, so sleeping again loses nothing.
  while ((result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr)) == EINTR) {
  }
  if (result != 0) throw PresentationFailure(std::string("clock_nanosleep: ") + std::strerror(result));
}

}  // namespace quillomat
