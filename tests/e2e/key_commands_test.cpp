// Every command key typed into the real window from each run state: the frames that follow on screen.
// Xlib's macros clash with the test framework's names: the framework comes first.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <ostream>
#include <vector>

#include "tests/e2e/frame_watch.h"
#include "tests/e2e/pointer_input.h"
#include "tests/e2e/program_on_display.h"
#include "tests/e2e/run_states.h"
#include "tests/e2e/watch_steps.h"
#include "tests/support/x_input.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

struct KeyEffect {
  const char* key_name;
  KeySym key;
  int first_step;  // at the turn that takes the key
  int then_step;   // on every turn after it; 0 when the picture stays
};

struct StateCase {
  const char* name;
  RunState state;
  std::vector<KeyEffect> keys;
};

void PrintTo(const StateCase& state_case, std::ostream* os) {
  *os << state_case.name;
}

class KeyCommands : public testing::TestWithParam<StateCase> {};

TEST_P(KeyCommands, EachKeyMovesThePictureAsItsCommandSays) {
  const StateCase& state_case = GetParam();
  // The start-up run sets no run flag, and only a fresh program is in it; every other state can be entered
  // again by keys, so one program serves all of its keys.
  std::unique_ptr<ProgramOnDisplay> program;
  std::unique_ptr<FrameWatch> watch;
  for (const KeyEffect& effect : state_case.keys) {
    SCOPED_TRACE(effect.key_name);
    if (!program || state_case.state == RunState::start_up_run) {
      watch.reset();
      program = std::make_unique<ProgramOnDisplay>();
      watch = std::make_unique<FrameWatch>(*program);
    }
    enter(*program, *watch, state_case.state);

    const int before = watch->frame_in(whole_animation);
    type_key(program->display(), program->window(), effect.key);
    const auto steps = steps_from(*watch, whole_animation, before, 3, 1s, 4s);
    EXPECT_TRUE(command_seen(steps, ordinary_step(state_case.state), effect.first_step, effect.then_step))
        << "from frame " << before << " the picture stepped " << steps_text(steps) << "; expected "
        << effect.first_step << " then " << effect.then_step << " a turn";
  }
  type_key(program->display(), program->window(), XK_Escape);
  const auto status = program->program().wait_for_exit(5s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
}

// "+" and "," step forwards twice at once and run forwards; "-" steps back twice and runs backwards, from
// any state. "/" and "*" (and ".") stop; they step one frame back or forwards first unless a run started by
// "+" or "-" is going on, and the start-up run is not one.
INSTANTIATE_TEST_SUITE_P(FromEachRunState, KeyCommands,
                         testing::Values(StateCase{"start_up_run",
                                                   RunState::start_up_run,
                                                   {{"keypad -", XK_KP_Subtract, -2, -1},
                                                    {"keypad +", XK_KP_Add, 2, 1},
                                                    {",", XK_comma, 2, 1},
                                                    {"keypad /", XK_KP_Divide, -1, 0},
                                                    {"keypad *", XK_KP_Multiply, 1, 0},
                                                    {".", XK_period, 1, 0}}},
                                         StateCase{"running_forwards",
                                                   RunState::running_forwards,
                                                   {{"keypad -", XK_KP_Subtract, -2, -1},
                                                    {"keypad +", XK_KP_Add, 2, 1},
                                                    {",", XK_comma, 2, 1},
                                                    {"keypad /", XK_KP_Divide, 0, 0},
                                                    {"keypad *", XK_KP_Multiply, 0, 0},
                                                    {".", XK_period, 0, 0}}},
                                         StateCase{"running_backwards",
                                                   RunState::running_backwards,
                                                   {{"keypad -", XK_KP_Subtract, -2, -1},
                                                    {"keypad +", XK_KP_Add, 2, 1},
                                                    {",", XK_comma, 2, 1},
                                                    {"keypad /", XK_KP_Divide, 0, 0},
                                                    {"keypad *", XK_KP_Multiply, 0, 0},
                                                    {".", XK_period, 0, 0}}},
                                         StateCase{"paused",
                                                   RunState::paused,
                                                   {{"keypad -", XK_KP_Subtract, -2, -1},
                                                    {"keypad +", XK_KP_Add, 2, 1},
                                                    {",", XK_comma, 2, 1},
                                                    {"keypad /", XK_KP_Divide, -1, 0},
                                                    {"keypad *", XK_KP_Multiply, 1, 0},
                                                    {".", XK_period, 1, 0}}}),
                         [](const testing::TestParamInfo<StateCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quillomat::test
