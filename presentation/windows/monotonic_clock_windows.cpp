// The monotonic clock on Windows: the performance counter, slept on with a high-resolution waitable timer.
#include <windows.h>

#include <memory>
#include <string>

#include "presentation/monotonic_clock.h"
#include "presentation/presentation_failure.h"

namespace quillomat {
namespace {

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10 1803 and later), which older SDK headers lack.
constexpr DWORD high_resolution_timer = 0x00000002;
constexpr long long nanoseconds_per_second = 1'000'000'000;
// Waitable timers count in units of 100 ns.
constexpr long long nanoseconds_per_timer_unit = 100;

[[noreturn]] void fail_windows_call(const char* call) {
  throw PresentationFailure(std::string(call) + ": error " + std::to_string(GetLastError()));
}

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using TimerHandle = std::unique_ptr<void, HandleCloser>;

// A timer that wakes within a fraction of a millisecond of its due time. Where the system has no
// high-resolution timers it is an ordinary one, which wakes on the system's timer tick instead.
TimerHandle create_timer() {
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, high_resolution_timer, TIMER_ALL_ACCESS);
  if (timer == nullptr) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  if (timer == nullptr) fail_windows_call("CreateWaitableTimerExW");
  return TimerHandle(timer);
}

long long counter_frequency() {
  LARGE_INTEGER frequency{};
  if (QueryPerformanceFrequency(&frequency) == 0 || frequency.QuadPart <= 0)
    fail_windows_call("QueryPerformanceFrequency");
  return frequency.QuadPart;
}

class WindowsMonotonicClock final : public MonotonicClock {
 public:
  MonotonicTime now() override {
    LARGE_INTEGER counter{};
    if (QueryPerformanceCounter(&counter) == 0) fail_windows_call("QueryPerformanceCounter");
    // Whole seconds and the rest apart, so the product cannot overflow.
    const long long seconds = counter.QuadPart / frequency_;
    const long long rest = counter.QuadPart % frequency_;
    return MonotonicTime(seconds * nanoseconds_per_second + rest * nanoseconds_per_second / frequency_);
  }

  // The timer is set for the time left, relative: a relative due time runs on the system's monotonic
  // interrupt time, not on the wall clock. Should it fire a little before the counter reaches the deadline,
  // it is set again for what is left.
  void sleep_until(MonotonicTime deadline) override {
    for (MonotonicTime left = deadline - now(); left.count() > 0; left = deadline - now()) {
      LARGE_INTEGER due{};
      due.QuadPart = -((left.count() + nanoseconds_per_timer_unit - 1) / nanoseconds_per_timer_unit);
      if (SetWaitableTimer(timer_.get(), &due, 0, nullptr, nullptr, FALSE) == 0)
        fail_windows_call("SetWaitableTimer");
      if (WaitForSingleObject(timer_.get(), INFINITE) != WAIT_OBJECT_0)
        fail_windows_call("WaitForSingleObject");
    }
  }

 private:
  const long long frequency_ = counter_frequency();
  const TimerHandle timer_ = create_timer();
};

}  // namespace

std::unique_ptr<MonotonicClock> make_system_clock() {
  return std::make_unique<WindowsMonotonicClock>();
}

}  // namespace quillomat
