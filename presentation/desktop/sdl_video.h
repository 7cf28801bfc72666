#pragma once

namespace quillomat {

struct DisplayAttempt;

// SDL's video subsystem, started on a real display for as long as this lives. Creating it fails with a
// DisplayUnavailable when the display the attempt names does not answer, and with a PresentationFailure
// when SDL falls back to a driver that shows nothing.
class SdlVideo {
 public:
  explicit SdlVideo(const DisplayAttempt& attempt);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

}  // namespace quillomat
