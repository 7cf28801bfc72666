#include "tests/e2e/watch_steps.h"

namespace quillomat::test {

std::vector<int> steps_from(FrameWatch& watch, const FrameSequence& sequence, int before, int changes,
                            Clock::duration quiet, Clock::duration limit) {
  const auto sightings = watch.watch(sequence, changes, quiet, limit);
  std::vector<int> steps;
  if (sightings.front().frame != before) steps.push_back(sequence.step(before, sightings.front().frame));
  for (const int step : FrameWatch::steps(sequence, sightings))
    steps.push_back(step);
  return steps;
}

bool command_seen(const std::vector<int>& steps, int ordinary, int first, int then) {
  if (then != 0) {
    // A run: the first three steps tell, however many more were watched.
    if (steps.size() < 3) return false;
    const std::vector<int> seen(steps.begin(), steps.begin() + 3);
    return seen == std::vector<int>{first, then, then} ||
           (ordinary != 0 && seen == std::vector<int>{ordinary, first, then});
  }
  // A stop: the watch ends once the picture stays, so every step counts.
  std::vector<int> expected;
  if (first != 0) expected.push_back(first);
  if (steps == expected) return true;
  expected.insert(expected.begin(), ordinary);
  return ordinary != 0 && steps == expected;
}

std::string steps_text(const std::vector<int>& steps) {
  std::string text = "[";
  for (std::size_t i = 0; i < steps.size(); ++i)
    text += (i == 0 ? "" : ", ") + std::to_string(steps[i]);
  return text + "]";
}

}  // namespace quillomat::test
