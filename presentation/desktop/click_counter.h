#pragma once

#include <map>

#include "presentation/desktop/double_click_rule.h"
#include "presentation/monotonic_clock.h"

namespace quillomat {

// Counts the presses of a run of clicks as SDL counts them for its button events, for a window system that
// gives only presses. Each button keeps a run of its own, so a press of another button neither ends nor
// continues it. A press continues its button's run, and counts one more, when it comes less than the rule's
// time after that button's last press (press to press, whatever happened between) and no more than the
// rule's distance from it in x and no more than that in y; otherwise it starts a new run at 1. The count
// stops at 255, as SDL's 8-bit one does.
class ClickCounter {
 public:
  explicit ClickCounter(DoubleClickRule rule) : rule_(rule) {}

  // The press's count in its button's run, 1 for a press that starts one. `x` and `y` are in client pixels.
  [[nodiscard]] int press(int button, int x, int y, MonotonicTime now);

 private:
  struct Run {
    MonotonicTime last_press;
    int x = 0;
    int y = 0;
    int count = 0;
  };

  DoubleClickRule rule_;
  std::map<int, Run> runs_;  // by button
};

}  // namespace quillomat
