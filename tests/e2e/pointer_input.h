#pragma once

#include <X11/Xlib.h>

namespace quillomat::test {

// Pointer positions in the window's client pixels, and what the player makes of them.
struct PointerSpot {
  int x;
  int y;
  // The length of the count the player takes from this spot: the picture area's units across times 60 times
  // its units down, in the area's scale of 512 units over 508 pixels across and 384 over 764 down.
  [[nodiscard]] double count() const { return (x - 2) * 512.0 / 508.0 * 60.0 * ((y - 2) * 384.0 / 764.0); }
};

// The top-left corner of the picture (fastest), the bottom-right corner of what the window shows of it
// (slowest, about 0.3 s a frame), a spot for about 0.15 s a frame, and one for about 0.1 s.
inline constexpr PointerSpot fastest_spot{2, 2};
inline constexpr PointerSpot slowest_spot{509, 383};
inline constexpr PointerSpot steady_spot{400, 250};
inline constexpr PointerSpot brisk_spot{399, 168};

// Presses and releases the left button where the pointer is: a click.
void click(Display& display);

// Presses or releases the left button where the pointer is.
void press_button(Display& display);
void release_button(Display& display);

}  // namespace quillomat::test
