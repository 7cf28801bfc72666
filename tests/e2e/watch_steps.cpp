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
  std::vector<int> expected;
  if (then != 0) {
    expected = {first, then, then};
  } else if (first != 0) {
    expected = {first};
  }
  if (steps == expected) return true;
  if (ordinary == 0) return false;
  std::vector<int> late{ordinary};
  late.insert(late.end(), expected.begin(), expected.end());
  if (then != 0) late.pop_back();
  return steps == late;
}

std::string steps_text(const std::vector<int>& steps) {
  std::string text = "[";
  for (std::size_t i = 0; i < steps.size(); ++i)
    text += (i == 0 ? "" : ", ") + std::to_string(steps[i]);
  return text + "]";
}

}  // namespace quillomat::test
