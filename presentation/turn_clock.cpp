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

}  // namespace

void TurnClock::start_turn() {
  if (clock_gettime(CLOCK_MONOTONIC, &turn_start_) != 0)
    throw PresentationFailure(std::string("clock_gettime: ") + std::strerror(errno));
}

void TurnClock::sleep_until_turn_over(std::chrono::nanoseconds length) const {
  const timespec end = later_by(turn_start_, length);
  int result = 0;
  // A signal may cut the sleep short; the end stays where it was, so sleeping again loses nothing.
  while ((result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr)) == EINTR) {
  }
  if (result != 0) throw PresentationFailure(std::string("clock_nanosleep: ") + std::strerror(result));
}

}  // namespace quillomat
