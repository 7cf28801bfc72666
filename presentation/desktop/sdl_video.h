#pragma once

namespace quillomat {

// SDL's video subsystem, started on a real display for as long as this lives. Creating it fails with a
// PresentationFailure when there is no display to show a window on: SDL cannot start, or it falls back to a
// driver that shows nothing. It tries the window systems the environment names, an X server first.
class SdlVideo {
 public:
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

}  // namespace quillomat
