// Keys typed into the window while the program fills its frame table, before its first turn.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <ostream>
#include <thread>

#include "tests/e2e/frame_watch.h"
#include "tests/e2e/pointer_input.h"
#include "tests/e2e/program_on_display.h"
#include "tests/e2e/sequence_classes.h"
#include "tests/support/x_input.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

struct FillCase {
  const char* name;
  std::vector<KeySym> typed_while_loading;
  // What one space more than those typed must select. The cases follow the choice round: a second
  // space gives working_cycle, a third whole_animation, a fourth one_turn.
  FrameSequence after_one_more_space;
};

// GoogleTest finds this by its name and argument types; without it a failing case would be printed
// as raw bytes.
void PrintTo(const FillCase& fill_case, std::ostream* os) {
  *os << fill_case.name;
}

class SpacesWhileLoading : public testing::TestWithParam<FillCase> {};

// The start values make the sequence played the whole animation, whatever was typed; the choice of sequence
// made by the spaces carries over, so the next space goes on from it.
TEST_P(SpacesWhileLoading, TheRunPlaysTheWholeAnimationAndTheNextSpaceGoesOnFromTheChoice) {
  const FillCase& fill_case = GetParam();
  ProgramOnDisplay program(fill_case.typed_while_loading);
  FrameWatch watch(program);

  auto seen = watch.seen_during(3s);
  ASSERT_TRUE(program.program().running()) << program.program().read_stderr();
  EXPECT_TRUE(saw_the_cut_away_frames(seen)) << "the run did not play the whole animation";

  // The switch comes at the next turn: what is seen until the next sequence played alone, once round, or
  // the whole animation's cut-away showed.
  move_pointer(program.display(), program.window(), brisk_spot.x, brisk_spot.y);
  type_key(program.display(), program.window(), XK_space);
  const FrameSequence& next = fill_case.after_one_more_space;
  const bool whole = next.length == whole_animation.length;
  seen = watch.seen_until(
      [&](const auto& so_far) {
        return whole ? saw_the_cut_away_frames(so_far) : looped_within(so_far, next);
      },
      8s);
  ASSERT_TRUE(program.program().running()) << program.program().read_stderr();
  if (whole) {
    EXPECT_TRUE(saw_the_cut_away_frames(seen)) << "the next space did not select the whole animation";
  } else {
    EXPECT_TRUE(looped_within(seen, next))
        << "the next space did not select the sequence from " << next.first << " of " << next.length;
  }
}

INSTANTIATE_TEST_SUITE_P(Typed, SpacesWhileLoading,
                         testing::Values(FillCase{"one_space", {XK_space}, working_cycle},
                                         FillCase{"two_spaces", {XK_space, XK_space}, whole_animation},
                                         FillCase{"three_spaces", {XK_space, XK_space, XK_space}, one_turn}),
                         [](const testing::TestParamInfo<FillCase>& info) {
                           // Becomes part of the test's name, so case names may hold only letters,
                           // digits and underscores.
                           return std::string(info.param.name);
                         });

// Makes no FrameWatch: the program may end before its window is found, and the watch's constructor
// would then throw.
TEST(KeysWhileLoading, EscapeEndsTheProgramWithSuccess) {
  ProgramOnDisplay program({XK_Escape});
  const auto status = program.program().wait_for_exit(5s);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(program.program().read_stderr(), "");
}

}  // namespace
}  // namespace quillomat::test
