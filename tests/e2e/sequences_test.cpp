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
#include "tests/e2e/picture_rest.h"
#include "tests/e2e/pointer_input.h"
#include "tests/e2e/program_on_display.h"
#include "tests/e2e/sequence_classes.h"
#include "tests/support/x_input.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

// Long enough for a sequence to go round once at the speeds set here, and for the switch before.
constexpr auto loop_limit = 8s;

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

  // The turn plays alone from here on, round from its last frame to its first.
  move_pointer(display, program.window(), brisk_spot.x, brisk_spot.y);
  auto seen =
      watch.seen_until([](const auto& so_far) { return saw(so_far, 0) && saw(so_far, 23); }, loop_limit);
  EXPECT_TRUE(all_within(seen, one_turn));
  EXPECT_TRUE(saw(seen, 0) && saw(seen, 23)) << "the turn did not loop from its last frame to its first";

  // The turn's frames and the working cycle's are apart: from the first frame of the cycle on, it plays
  // alone.
  type_key(display, program.window(), XK_space);
  (void)watch.frame_in(working_cycle);
  seen = watch.seen_until([](const auto& so_far) { return saw(so_far, 27) && saw(so_far, 44); }, loop_limit);
  EXPECT_TRUE(all_within(seen, working_cycle));
  EXPECT_TRUE(saw(seen, 27) && saw(seen, 44)) << "the working cycle did not loop";

  type_key(display, program.window(), XK_space);
  seen = watch.seen_until(saw_the_cut_away_frames, loop_limit);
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

  const auto shown = [&] { return watch.shown(); };
  type_key(display, program.window(), XK_space);
  auto resting = wait_until_at_rest(shown);
  EXPECT_NE(std::find(resting.begin(), resting.end(), paused), resting.end())
      << "one space moved the paused picture to " << testing::PrintToString(resting);

  type_key(display, program.window(), XK_space);
  const int in_cycle = working_cycle.first + paused % working_cycle.length;
  resting = wait_until_at_rest(shown);
  EXPECT_NE(std::find(resting.begin(), resting.end(), in_cycle), resting.end())
      << "paused at " << paused << ", the working cycle shows " << testing::PrintToString(resting);
  ASSERT_TRUE(program.program().running()) << program.program().read_stderr();

  type_key(display, program.window(), XK_KP_Add);
  const auto seen = watch.seen_until([](const auto& so_far) { return so_far.size() > 5; }, loop_limit);
  EXPECT_GT(seen.size(), 5u);
  EXPECT_TRUE(all_within(seen, working_cycle));
}

}  // namespace
}  // namespace quillomat::test
