// Scrub mode in the real window: a click turns it on, each pointer move steps one frame (down forwards, up
// back), the next click turns it off and puts the earlier run back.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

#include "tests/e2e/frame_watch.h"
#include "tests/e2e/pointer_input.h"
#include "tests/e2e/program_on_display.h"
#include "tests/e2e/run_states.h"
#include "tests/e2e/watch_steps.h"
#include "tests/support/x_input.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

struct ScrubCase {
  const char* name;
  RunState before;
  int first_move_step;  // a run started by "+" or "-" stops on its frame; otherwise the move steps forwards
};

void PrintTo(const ScrubCase& scrub_case, std::ostream* os) {
  *os << scrub_case.name;
}

class Scrubbing : public testing::TestWithParam<ScrubCase> {};

TEST_P(Scrubbing, MovesStepFrameByFrameAndTheSecondClickRestoresTheRun) {
  const ScrubCase& scrub_case = GetParam();
  ProgramOnDisplay program;
  FrameWatch watch(program);
  enter(program, watch, scrub_case.before);
  Display& display = program.display();
  const Window window = program.window();

  int before = watch.frame_in(whole_animation);
  click(display);
  // Down from the click: the first move of scrub mode asks for a step forwards wherever it is.
  int y = steady_spot.y;
  move_pointer(display, window, steady_spot.x, y += 12);
  auto steps = steps_from(watch, whole_animation, before, 3, 500ms, 3s);
  EXPECT_TRUE(command_seen(steps, ordinary_step(scrub_case.before), scrub_case.first_move_step, 0))
      << "first move: " << steps_text(steps);

  // Each further move in a wait of its own: two more down, two up.
  for (const int direction : {1, 1, -1, -1}) {
    before = watch.frame_in(whole_animation);
    move_pointer(display, window, steady_spot.x, y += 12 * direction);
    steps = steps_from(watch, whole_animation, before, 2, 400ms, 2s);
    EXPECT_EQ(steps, std::vector<int>{direction}) << "a move " << (direction > 0 ? "down" : "up");
  }

  // The second click, well past a double click's time: the earlier run goes on, at scrub mode's short wait
  // (one refresh a frame) until the pointer moves outside scrub mode.
  click(display);
  const int restored = ordinary_step(scrub_case.before);
  const double rate = watch.frames_per_second(whole_animation, 700ms);
  if (restored == 0) {
    EXPECT_EQ(rate, 0) << "the pause did not stay";
  } else {
    EXPECT_GT(rate * restored, 20) << "the run did not go on in its direction at the short wait";
    move_pointer(display, window, slowest_spot.x, slowest_spot.y);
    (void)watch.watch(whole_animation, 1, 1s, 1s);
    const double slowed = watch.frames_per_second(whole_animation, 1500ms);
    EXPECT_LT(slowed * restored, 5) << "moving the pointer did not set the speed again";
    EXPECT_GT(slowed * restored, 0) << "the run stopped";
  }
}

INSTANTIATE_TEST_SUITE_P(FromEachRunState, Scrubbing,
                         testing::Values(ScrubCase{"start_up_run", RunState::start_up_run, 1},
                                         ScrubCase{"running_forwards", RunState::running_forwards, 0},
                                         ScrubCase{"running_backwards", RunState::running_backwards, 0},
                                         ScrubCase{"paused", RunState::paused, 1}),
                         [](const testing::TestParamInfo<ScrubCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quillomat::test
