#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "tests/support/reference_frames.h"

namespace quillomat::test {

// Reads the whole screen of an X display through shared memory: a few milliseconds for a screen, where
// reading it over the connection takes tens, so a picture that stays on screen for one turn is not missed.
// Needs a 24-bit screen with 32-bit pixels, as Xvfb's.
class ScreenReader {
 public:
  explicit ScreenReader(Display& display);
  ~ScreenReader();
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  [[nodiscard]] RgbPicture read();

 private:
  Display& display_;
  XShmSegmentInfo segment_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
};

}  // namespace quillomat::test
