#pragma once

#include "tests/e2e/frame_watch.h"
#include "tests/e2e/program_on_display.h"

namespace quillomat::test {

// The ways the player can be playing, as a user brings them about: the run it starts on its own (no run
// flag set), a run forwards after "+", a run backwards after "-", and a pause after "*".
enum class RunState { start_up_run, running_forwards, running_backwards, paused };

// The step each turn takes in the state.
[[nodiscard]] constexpr int ordinary_step(RunState state) {
  switch (state) {
    case RunState::start_up_run:
    case RunState::running_forwards:
      return 1;
    case RunState::running_backwards:
      return -1;
    case RunState::paused:
      break;
  }
  return 0;
}

// Puts the player into the state at the steady speed, by keys, and waits until it plays so. The start-up
// run can only be had from a fresh program. Throws when the picture does not do as the state says.
void enter(ProgramOnDisplay& program, FrameWatch& watch, RunState state);

}  // namespace quillomat::test
