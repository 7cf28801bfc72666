#include "tests/e2e/run_states.h"

#include <X11/keysym.h>

#include <stdexcept>

#include "tests/e2e/pointer_input.h"
#include "tests/e2e/watch_steps.h"
#include "tests/support/x_input.h"

namespace quillomat::test {

using namespace std::chrono_literals;

void enter(ProgramOnDisplay& program, FrameWatch& watch, RunState state) {
  move_pointer(program.display(), program.window(), steady_spot.x, steady_spot.y);
  switch (state) {
    case RunState::start_up_run:
      break;
    case RunState::running_forwards:
      type_key(program.display(), program.window(), XK_KP_Add);
      break;
    case RunState::running_backwards:
      type_key(program.display(), program.window(), XK_KP_Subtract);
      break;
    case RunState::paused:
      type_key(program.display(), program.window(), XK_KP_Multiply);
      break;
  }
  // The key may come just after a turn began, and its own turn may step differently: the two turns after
  // those are in the state.
  const auto steps = FrameWatch::steps(whole_animation, watch.watch(whole_animation, 4, 800ms, 3s));
  const int expected = ordinary_step(state);
  const bool settled =
      expected == 0 ? steps.size() <= 2 : steps.size() == 4 && steps[2] == expected && steps[3] == expected;
  if (!settled)
    throw std::runtime_error("the player did not settle into its state: it stepped " + steps_text(steps));
}

}  // namespace quillomat::test
