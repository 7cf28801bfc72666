#pragma once

#include <cstdint>

#include "presentation/window_input.h"

namespace quillomat {

// Turns the window's button presses and releases into clicks and double clicks on the picture area, the
// same for every desktop window system. A press over the picture area holds the pointer to the area until
// that button is released; every second press in a row (an even count) is a double click, delivered as it
// is pressed; a release is a click when its button was pressed over the area, that press made no double
// click, and the release is over the area too.
//
// Buttons are numbered from 1 as SDL numbers them (left 1, middle 2, right 3, then the others); a set of
// buttons is a mask with bit n - 1 for button n, as SDL_BUTTON(n) makes it. Buttons beyond 32 are ignored.
class ClickDelivery {
 public:
  // `x` and `y` in client pixels; `clicks` is the press's count in its run of clicks (1 for a first press).
  void press(int button, int x, int y, int clicks, WindowInput& input);
  void release(int button, int x, int y, WindowInput& input);

  // A button pressed over the picture area is still held: the pointer's motion is the area's wherever the
  // pointer is.
  [[nodiscard]] bool captured() const { return held_from_area_ != 0; }

  // The window learnt that these buttons are up, though it saw no release (its grab was broken): they no
  // longer hold the pointer to the area, and their release, should one come, is no click.
  void buttons_released_elsewhere(std::uint32_t buttons);
  // The pointer left the window: no button holds it to the area any more.
  void leave() { buttons_released_elsewhere(~std::uint32_t{0}); }

 private:
  std::uint32_t held_from_area_ = 0;
  std::uint32_t double_click_presses_ = 0;
};

}  // namespace quillomat
