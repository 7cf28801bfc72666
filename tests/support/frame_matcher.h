#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "tests/support/reference_frames.h"

namespace quillomat::test {

// What a window shows in the rectangle at (x, y), read back from the X server.
[[nodiscard]] RgbPicture read_window(Display& display, Window window, int x, int y, int width, int height);

// What a window of the program shows of the frame on screen: its picture area's visible inner area
// (picture_area::visible_inner_area), read back from the X server.
[[nodiscard]] RgbPicture read_shown_frame(Display& display, Window window);

// The indexes of every frame whose top-left corner, the size of `shown`, equals `shown` pixel for pixel.
[[nodiscard]] std::vector<int> matching_frames(const RgbPicture& shown,
                                               const std::vector<RgbPicture>& frames);

}  // namespace quillomat::test
