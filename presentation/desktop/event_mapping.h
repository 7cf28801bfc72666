#pragma once

#include <SDL.h>

#include "presentation/desktop/click_delivery.h"
#include "presentation/window_input.h"

namespace quillomat {

// Turns the window's SDL events into the window's input in the program's terms. It keeps only what the events
// themselves cannot tell, in the clicks' delivery: which buttons were pressed over the picture area and are
// still held, and which press was the second of a double click.
class EventMapping {
 public:
  void deliver(const SDL_Event& event, WindowInput& input);

 private:
  void deliver_motion(const SDL_MouseMotionEvent& motion, WindowInput& input);

  ClickDelivery clicks_;
};

}  // namespace quillomat
