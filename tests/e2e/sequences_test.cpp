// The space bar in the real window: the whole animation, the turn alone, the working cycle alone, and back.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/frame_watch.h"
#include "tests/e2e/pointer_input.h"
#include "tests/e2e/program_on_display.h"
#include "tests/e2e/sequence_classes.h"
#include "tests/support/x_input.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

// Waits until the frame shown lies in lowest .. highest, at the steady speed.
int wait_for_frame_between(FrameWatch& watch, int lowest, int highest) {
  for (const auto deadline = Clock::now() + 20s; Clock::now() < deadline;) {
    const int frame = watch.frame_in(whole_animation);
    if (frame >= lowest && frame <= highest) return frame;
    std::this_thread::sleep_for(10ms);
  }
  throw std::runtime_error("the frame never came between " + std::to_string(lowest) + " and " +
                           std::to_string(highest));
}

TEST(Sequences, SpaceSwitchesToTheTurnTheWorkingCycleAndBackToTheWhole) {
  ProgramOnDisplay program;
  Display& display = program.display();
  FrameWatch watch(program);

  // Running forwards at 30 or so of the whole: the next turn goes on from the same position in the turn.
  move_pointer(display, program.window(), steady_spot.x, steady_spot.y);
  const int before = wait_for_frame_between(watch, 28, 40);
  type_key(display, program.window(), XK_space);
  std::vector<int> frames{before};
  for (const auto& sighting : watch.watch(whole_animation, 3, 1s, 2s))
    if (sighting.frame != frames.back()) frames.push_back(sighting.frame);
  ASSERT_GE(frames.size(), 3u);
  // The space may come just after a turn began: one more step of the whole first.
  const bool at_once = frames[1] == (before + 1) % 24;
  const bool a_turn_later = frames[1] == before + 1 && frames[2] == (before + 2) % 24;
  EXPECT_TRUE(at_once || a_turn_later) << "from frame " << before << " to " << frames[1] << ", " << frames[2];

  move_pointer(display, program.window(), brisk_spot.x, brisk_spot.y);
  std::this_thread::sleep_for(300ms);
  auto seen = watch.seen_during(3s);
  EXPECT_TRUE(all_within(seen, one_turn));
  EXPECT_TRUE(saw(seen, 0) && saw(seen, 23)) << "the turn did not loop from its last frame to its first";

  type_key(display, program.window(), XK_space);
  std::this_thread::sleep_for(300ms);
  seen = watch.seen_during(2500ms);
  EXPECT_TRUE(all_within(seen, working_cycle));
  EXPECT_TRUE(saw(seen, 27) && saw(seen, 44)) << "the working cycle did not loop";

  type_key(display, program.window(), XK_space);
  std::this_thread::sleep_for(300ms);
  seen = watch.seen_during(3s);
  EXPECT_TRUE(saw_the_cut_away_frames(seen)) << "three spaces did not bring back the whole animation";
}

// Paused past the end of the turn, one space keeps the frame shown (the position is left as it is); a
// second space selects the working cycle, which is shorter than the position, and the picture must still be
// a frame of the table: the position is brought into the sequence.
TEST(Sequences, SwitchingWhilePausedPastAShorterSequenceStaysWithinTheFrames) {
  ProgramOnDisplay program;
  Display& display = program.display();
  FrameWatch watch(program);

  move_pointer(display, program.window(), steady_spot.x, steady_spot.y);
  (void)wait_for_frame_between(watch, 26, 38);
  type_key(display, program.window(), XK_KP_Multiply);
  const int paused = watch.watch(whole_animation, 3, 800ms, 3s).back().frame;
  // Turns at one refresh each, so the switches show at once.
  move_pointer(display, program.window(), fastest_spot.x, fastest_spot.y);

  type_key(display, program.window(), XK_space);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(watch.shown(), std::vector<int>{paused}) << "one space moved the paused picture";

  type_key(display, program.window(), XK_space);
  std::this_thread::sleep_for(300ms);
  const int in_cycle = working_cycle.first + paused % working_cycle.length;
  const auto shown = watch.shown();
  EXPECT_NE(std::find(shown.begin(), shown.end(), in_cycle), shown.end())
      << "paused at " << paused << ", the working cycle shows " << testing::PrintToString(shown);
  ASSERT_TRUE(program.program().running()) << program.program().read_stderr();

  type_key(display, program.window(), XK_KP_Add);
  std::this_thread::sleep_for(100ms);
  const auto seen = watch.seen_during(1s);
  EXPECT_GT(seen.size(), 5u);
  EXPECT_TRUE(all_within(seen, working_cycle));
}

}  // namespace
}  // namespace quillomat::test
