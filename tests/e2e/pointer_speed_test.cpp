// The pointer's place over the picture sets the speed: measured rates against the count it gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "tests/e2e/frame_watch.h"
#include "tests/e2e/pointer_input.h"
#include "tests/e2e/program_on_display.h"
#include "tests/support/x_input.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

// One count lasts 50 ns, and a turn is never shorter than one refresh of the display (60 Hz here).
constexpr double count_seconds = 50e-9;
constexpr double refresh_seconds = 1.0 / 60;

double expected_frames_per_second(const PointerSpot& spot) {
  return 1.0 / std::max((spot.count() + 1) * count_seconds, refresh_seconds);
}

TEST(PointerSpeed, ThePointersPlaceSetsTheRateFromItsCountDownToTheRefresh) {
  ProgramOnDisplay program;
  FrameWatch watch(program);
  struct Measure {
    const char* where;
    PointerSpot spot;
    Clock::duration duration;
  };
  const Measure measures[] = {
      {"bottom-right, slowest", slowest_spot, 3s},
      {"between", steady_spot, 1500ms},
      {"top-left, one refresh a frame", fastest_spot, 1s},
  };
  std::vector<double> rates;
  for (const Measure& measure : measures) {
    SCOPED_TRACE(measure.where);
    move_pointer(program.display(), program.window(), measure.spot.x, measure.spot.y);
    // The turn under way ends at the speed it began with.
    (void)watch.watch(whole_animation, 1, 1s, 1s);
    const double rate = watch.frames_per_second(whole_animation, measure.duration);
    const double expected = expected_frames_per_second(measure.spot);
    // Never faster than the count and the refresh allow; a busy machine may make it slower, not by half.
    EXPECT_LE(rate, expected * 1.15) << "count " << measure.spot.count();
    EXPECT_GE(rate, expected * 0.5) << "count " << measure.spot.count();
    rates.push_back(rate);
  }
  EXPECT_LT(rates[0], rates[1]);
  EXPECT_LT(rates[1], rates[2]);
}

}  // namespace
}  // namespace quillomat::test
