/*
 * Judges a history of pictures, oldest first, each a list of the frames it may be: one candidate
 * inside a sequence places the picture inside it, and a picture with none is outside.
 */
#include "tests/e2e/sequence_classes.h"

#include <algorithm>
#include <iterator>

namespace quillomat::test {

// True for an empty history, so callers check separately that something was seen.
bool all_within(const std::vector<std::vector<int>>& seen, const FrameSequence& sequence) {
  return std::all_of(seen.begin(), seen.end(), [&](const std::vector<int>& frames) {
    return std::any_of(frames.begin(), frames.end(), [&](int frame) { return sequence.contains(frame); });
  });
}

bool saw(const std::vector<std::vector<int>>& seen, int frame) {
  return std::any_of(seen.begin(), seen.end(), [&](const std::vector<int>& frames) {
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
  });
}

bool looped_within(const std::vector<std::vector<int>>& seen, const FrameSequence& sequence) {
  const auto outside = std::find_if(seen.rbegin(), seen.rend(), [&](const std::vector<int>& frames) {
    return std::none_of(frames.begin(), frames.end(), [&](int frame) { return sequence.contains(frame); });
  });
  // Its first frame, later its last, later its first again.
  const int last = sequence.first + sequence.length - 1;
  const int wanted[] = {sequence.first, last, sequence.first};
  std::size_t found = 0;
  // base() is the picture just after the last outside one, or the start when none was outside.
  // Each picture advances the search by one place at most: first 27 and length 18 need three
  // pictures, for 27, 44 and 27.
  for (auto picture = outside.base(); picture != seen.end() && found < std::size(wanted); ++picture)
    if (std::find(picture->begin(), picture->end(), wanted[found]) != picture->end()) ++found;
  return found == std::size(wanted);
}

bool saw_the_cut_away_frames(const std::vector<std::vector<int>>& seen) {
  return std::any_of(seen.begin(), seen.end(), [](const std::vector<int>& frames) {
    // One candidate shared with either shorter sequence rules the picture out.
    return std::none_of(frames.begin(), frames.end(),
                        [](int frame) { return one_turn.contains(frame) || working_cycle.contains(frame); });
  });
}

}  // namespace quillomat::test
