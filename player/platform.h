#pragma once

#include <cstdint>

#include "player/event_handlers.h"
#include "player/picture.h"

namespace quillomat {

// What the player needs of the window system: its image holders, and the four operations of a turn.
class Platform {
 public:
  static constexpr int image_count = 48;

  virtual ~Platform() = default;

  // The decoded picture of image holder Image1 .. Image48 (index 1 .. 48).
  [[nodiscard]] virtual const Picture& Image(int index) const = 0;
  // Make the picture current in the picture area and put it on screen. A turn's wait is measured from here.
  virtual void show(const Picture& picture) = 0;
  // Deliver every waiting window event to its handler, then return.
  virtual void service_events(EventHandlers& handlers) = 0;
  // Block until the wait of `counts` empty counts, measured from the last show, is over.
  virtual void wait(std::uint64_t counts) = 0;
  // Close the window and end the run at once: never returns to the caller.
  [[noreturn]] virtual void end() = 0;
};

}  // namespace quillomat
