#include "presentation/desktop/click_counter.h"

#include <cstdint>
#include <cstdlib>

namespace quillomat {
namespace {

constexpr int largest_count = 255;

// No further apart than `distance` along one axis; the difference is taken wide enough not to overflow.
bool near(int from, int to, int distance) {
  return std::llabs(static_cast<long long>(to) - from) <= distance;
}

}  // namespace

int ClickCounter::press(int button, int x, int y, MonotonicTime now) {
  const auto found = runs_.find(button);
  Run run{};
  if (found != runs_.end()) run = found->second;
  // A press at the full time after the last one, or later, starts over (SDL: ticks passed, now >= last +
  // time); one exactly at the distance still counts (SDL: starts over only when further).
  const bool continues = run.count > 0 && now - run.last_press < rule_.time &&
                         near(run.x, x, rule_.distance) && near(run.y, y, rule_.distance);
  if (!continues) run.count = 0;
  if (run.count < largest_count) ++run.count;
  run.last_press = now;
  run.x = x;
  run.y = y;
  runs_[button] = run;
  return run.count;
}

}  // namespace quillomat
