/*
 * Judges the pictures seen over a stretch of time, where each inner list holds the frames one
 * picture may be: one fitting candidate is enough to place it in a sequence.
 */
#include "tests/e2e/sequence_classes.h"

#include <algorithm>

namespace quillomat::test {

bool all_within(const std::vector<std::vector<int>>& seen, const FrameSequence& sequence) {
  // Also true when nothing was seen.
  return std::all_of(seen.begin(), seen.end(), [&](const std::vector<int>& frames) {
    return std::any_of(frames.begin(), frames.end(), [&](int frame) { return sequence.contains(frame); });
  });
}

bool saw(const std::vector<std::vector<int>>& seen, int frame) {
  return std::any_of(seen.begin(), seen.end(), [&](const std::vector<int>& frames) {
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
  });
}

bool saw_the_cut_away_frames(const std::vector<std::vector<int>>& seen) {
  return std::any_of(seen.begin(), seen.end(), [](const std::vector<int>& frames) {
    // Every candidate must lie outside both sequences; a picture that equals a frame of either
    // proves nothing.
    return std::none_of(frames.begin(), frames.end(),
                        [](int frame) { return one_turn.contains(frame) || working_cycle.contains(frame); });
  });
}

}  // namespace quillomat::test
