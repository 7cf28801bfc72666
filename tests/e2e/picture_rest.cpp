/*
 * Reads the picture through the caller's function every few milliseconds and judges it by a steady
 * clock: one function waits until the reads stop changing, the other checks that a given frame
 * stays among them.
 */
#include "tests/e2e/picture_rest.h"

#include <algorithm>
#include <thread>

namespace quillomat::test {
namespace {

using Clock = std::chrono::steady_clock;

// Between two reads: several reads to every frame shown at the fastest run, so that no change is missed.
constexpr std::chrono::milliseconds look_interval{5};

}  // namespace

std::vector<int> wait_until_at_rest(const ShownFrames& shown, std::chrono::milliseconds span,
                                    std::chrono::milliseconds limit) {
  std::vector<int> resting = shown();
  auto since = Clock::now();
  for (const auto deadline = since + limit; Clock::now() < deadline;) {
    std::this_thread::sleep_for(look_interval);
    const auto now_shown = shown();
    // A read that matches no frame restarts the span as well, so an unrecognised picture never
    // counts as at rest.
    if (now_shown != resting || now_shown.empty()) {
      resting = now_shown;
      since = Clock::now();
    } else if (Clock::now() - since >= span) {
      return resting;
    }
  }
  return {};
}

bool keeps_showing(const ShownFrames& shown, int frame, std::chrono::milliseconds span) {
  for (const auto end = Clock::now() + span;; std::this_thread::sleep_for(look_interval)) {
    const auto frames = shown();
    if (std::ranges::find(frames, frame) == frames.end()) return false;
    // Checked after the read, so even a zero span takes one look.
    if (Clock::now() >= end) return true;
  }
}

}  // namespace quillomat::test
