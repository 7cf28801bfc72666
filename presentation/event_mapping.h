#pragma once

#include <SDL.h>

#include <cstdint>

#include "player/event_handlers.h"

namespace quillomat {

// What an event asks of the window itself, beyond the handlers it calls.
enum class WindowRequest { none, repaint, close };

// Turns the window's SDL events into calls of the picture area's handlers. It keeps only what the events
// themselves cannot tell: which buttons were pressed over the picture area and are still held, which press
// was the second of a double click, and the modifier keys last reported.
class EventMapping {
 public:
  WindowRequest deliver(const SDL_Event& event, EventHandlers& handlers);

 private:
  void deliver_motion(const SDL_MouseMotionEvent& motion, EventHandlers& handlers);
  void deliver_press(const SDL_MouseButtonEvent& press, EventHandlers& handlers);
  void deliver_release(const SDL_MouseButtonEvent& release, EventHandlers& handlers);

  Uint32 held_from_area_ = 0;  // SDL button masks
  Uint32 double_click_presses_ = 0;
  std::int16_t modifiers_ = 0;
};

}  // namespace quillomat
