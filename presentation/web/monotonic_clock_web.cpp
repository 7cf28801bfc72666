// The clock in a web page: the page's high-resolution time, and a sleep that gives the browser its thread
// back until the deadline (the program is built with asyncify, so it resumes where it slept). The browser
// draws, runs the page's event listeners and its timers only while the program sleeps.
#include <emscripten.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "presentation/monotonic_clock.h"

namespace quillomat {
namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

class PageClock final : public MonotonicClock {
 public:
  MonotonicTime now() override {
    return std::chrono::duration_cast<MonotonicTime>(Milliseconds(emscripten_get_now()));
  }

  // A browser timer may fire a little early or, in a hidden tab, much later; the deadline stays where it
  // was, so sleeping again until it has passed loses nothing. Even when the deadline has passed already, the
  // browser gets its thread once, so a run of late turns cannot keep the page from drawing or taking input.
  void sleep_until(MonotonicTime deadline) override {
    MonotonicTime time = now();
    if (time >= deadline) {
      emscripten_sleep(0);
      return;
    }
    while (time < deadline) {
      emscripten_sleep(static_cast<unsigned>(std::ceil(Milliseconds(deadline - time).count())));
      time = now();
    }
  }
};

}  // namespace

std::unique_ptr<MonotonicClock> make_system_clock() {
  return std::make_unique<PageClock>();
}

}  // namespace quillomat
