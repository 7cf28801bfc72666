#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "tests/support/reference_frames.h"

namespace quillomat::test {

// What a window shows in the rectangle at (x, y), read back from the X server.
[[nodiscard]] RgbPicture read_window(Display& display, Window window, int x, int y, int width, int height);

// The indexes of every frame whose top-left corner, the size of `shown`, equals `shown` pixel for pixel.
[[nodiscard]] std::vector<int> matching_frames(const RgbPicture& shown,
                                               const std::vector<RgbPicture>& frames);

}  // namespace quillomat::test
