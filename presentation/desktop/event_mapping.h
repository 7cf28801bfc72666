#pragma once

#include <SDL.h>

#include "presentation/window_input.h"

namespace quillomat {

// Turns the window's SDL events into the window's input in the program's terms. It keeps only what the events
// themselves cannot tell: which buttons were pressed over the picture area and are still held, and which
// press was the second of a double click.
class EventMapping {
 public:
  void deliver(const SDL_Event& event, WindowInput& input);

 private:
  void deliver_motion(const SDL_MouseMotionEvent& motion, WindowInput& input);
  void deliver_press(const SDL_MouseButtonEvent& press, WindowInput& input);
  void deliver_release(const SDL_MouseButtonEvent& release, WindowInput& input);

  Uint32 held_from_area_ = 0;  // SDL button masks
  Uint32 double_click_presses_ = 0;
};

}  // namespace quillomat
