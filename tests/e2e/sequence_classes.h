#pragma once

#include <vector>

#include "tests/e2e/frame_watch.h"

namespace quillomat::test {

// Whether every picture seen is a frame of the sequence (of two equal pictures, either may be).
[[nodiscard]] bool all_within(const std::vector<std::vector<int>>& seen, const FrameSequence& sequence);

// Whether some picture seen is `frame` (alone or as one of two equal pictures).
[[nodiscard]] bool saw(const std::vector<std::vector<int>>& seen, int frame);

// Whether the pictures seen since the last one outside the sequence went round it: its first frame, later
// its last, later its first again. The sequence then plays alone: the whole animation shows a frame outside
// a shorter sequence between its last frame and its first. (Where two frames are the same picture, the
// picture counts as either.)
[[nodiscard]] bool looped_within(const std::vector<std::vector<int>>& seen, const FrameSequence& sequence);

// Whether some picture seen belongs only to the whole animation, not to the turn or the working cycle.
[[nodiscard]] bool saw_the_cut_away_frames(const std::vector<std::vector<int>>& seen);

}  // namespace quillomat::test
