#pragma once

#include <string>
#include <vector>

#include "tests/e2e/frame_watch.h"

namespace quillomat::test {

// The steps the picture takes from `before`, a frame seen just before some input was given: watched as
// FrameWatch::watch does, with the step from `before` to the first frame watched in front.
[[nodiscard]] std::vector<int> steps_from(FrameWatch& watch, const FrameSequence& sequence, int before,
                                          int changes, Clock::duration quiet, Clock::duration limit);

// Whether `steps` is what a command shows when it takes effect while the player takes `ordinary` steps:
// `first` at the turn that takes it, then `then` on every turn (0: it stays). The input may arrive just after
// a turn began, so one ordinary step may come first.
[[nodiscard]] bool command_seen(const std::vector<int>& steps, int ordinary, int first, int then);

// Steps as text for a failure message, e.g. "[1, 2, 1]".
[[nodiscard]] std::string steps_text(const std::vector<int>& steps);

}  // namespace quillomat::test
