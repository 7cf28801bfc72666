#pragma once

#include <SDL.h>

#include <cstdint>

#include "presentation/desktop/click_delivery.h"
#include "presentation/window_input.h"

namespace quillomat {

// Whether the event asks for the window to close: the user's request, or a display that went away.
[[nodiscard]] bool is_close_request(const SDL_Event& event);

// Turns the window's SDL events into the window's input in the program's terms. It keeps only what the events
// themselves cannot tell: which buttons were pressed over the picture area and are still held, which press
// was the second of a double click, and the modifier keys last reported.
class EventMapping {
 public:
  void deliver(const SDL_Event& event, WindowInput& input);

 private:
  void deliver_motion(const SDL_MouseMotionEvent& motion, WindowInput& input);

  ClickDelivery clicks_;
  std::int16_t modifiers_ = 0;
};

}  // namespace quillomat
