// The clock in a web page: the page's high-resolution time, and a sleep that gives the browser its thread
// back until the deadline (the program is built with asyncify, so it resumes where it slept). The browser
// draws, runs the page's event listeners and its timers only while the program sleeps. A wait first decodes
// the frames that are still pending, as many as fit before its deadline with a display refresh to spare for
// the browser: the page has one thread, and the time is there.
#include <emscripten.h>

#include <chrono>
#include <cmath>
#include <utility>

#include "presentation/monotonic_clock.h"
#include "presentation/web/page_waits.h"

namespace quillomat {
namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

// What a wait leaves the browser at the least, when it decodes frames first: one display refresh, in which
// it can paint the picture just put on the canvas and take input.
constexpr std::chrono::microseconds browser_share{16'667};

std::weak_ptr<PendingFrames>& frames_to_decode_in_waits() {
  static std::weak_ptr<PendingFrames> frames;
  return frames;
}

class PageClock final : public MonotonicClock {
 public:
  MonotonicTime now() override {
    return std::chrono::duration_cast<MonotonicTime>(Milliseconds(emscripten_get_now()));
  }

  // A browser timer may fire a little early or, in a hidden tab, much later; the deadline stays where it
  // was, so sleeping again until it has passed loses nothing. Even when the deadline has passed already, the
  // browser gets its thread once, so a run of late turns cannot keep the page from drawing or taking input.
  void sleep_until(MonotonicTime deadline) override {
    decode_pending_frames(deadline);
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

 private:
  void decode_pending_frames(MonotonicTime deadline) {
    std::weak_ptr<PendingFrames>& pending = frames_to_decode_in_waits();
    if (pending.expired()) return;
    const std::shared_ptr<PendingFrames> frames = pending.lock();
    frames->decode_until(*this, deadline - browser_share);
    if (frames->all_decoded()) pending.reset();
  }
};

}  // namespace

void decode_in_page_waits(std::weak_ptr<PendingFrames> frames) {
  frames_to_decode_in_waits() = std::move(frames);
}

std::unique_ptr<MonotonicClock> make_system_clock() {
  return std::make_unique<PageClock>();
}

}  // namespace quillomat
