// The monotonic clock on POSIX systems: CLOCK_MONOTONIC, slept on with an absolute deadline.
#include <time.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "presentation/monotonic_clock.h"
#include "presentation/presentation_failure.h"

namespace quillomat {
namespace {

constexpr long nanoseconds_per_second = 1'000'000'000;

timespec as_timespec(MonotonicTime time) {
  const auto count = time.count();
  return {static_cast<time_t>(count / nanoseconds_per_second),
          static_cast<long>(count % nanoseconds_per_second)};
}

class PosixMonotonicClock final : public MonotonicClock {
 public:
  MonotonicTime now() override {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
      throw PresentationFailure(std::string("clock_gettime: ") + std::strerror(errno));
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  }

  void sleep_until(MonotonicTime deadline) override {
    const timespec end = as_timespec(deadline);
    int result = 0;
    // A signal may cut the sleep short; the deadline stays where it was, so sleeping again loses nothing.
    while ((result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr)) == EINTR) {
    }
    if (result != 0) throw PresentationFailure(std::string("clock_nanosleep: ") + std::strerror(result));
  }
};

}  // namespace

std::unique_ptr<MonotonicClock> make_system_clock() {
  return std::make_unique<PosixMonotonicClock>();
}

}  // namespace quillomat
