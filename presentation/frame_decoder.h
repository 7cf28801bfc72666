#pragma once

#include <memory>
#include <span>

#include "presentation/frame_size.h"
#include "presentation/raster.h"

namespace quillomat {

// The bytes of one row of a frame in `layout`: frames are laid out without padding between rows.
[[nodiscard]] constexpr int frame_pitch(PixelLayout layout) {
  return frame_width * bytes_per_pixel(layout);
}

// Decodes frame streams straight into frames of one pixel layout, rows frame_pitch() bytes apart, with
// TurboJPEG. Holds one TurboJPEG decompressor, so one decoder serves one thread.
class FrameDecoder {
 public:
  explicit FrameDecoder(PixelLayout layout);

  // Decodes `stream` into `frame`. A stream that does not decode cleanly to 512 x 384 pixels, or a frame
  // too small for them, fails with a PresentationFailure naming the frame by `frame_index`, the call and its
  // error.
  void decode(std::span<const unsigned char> stream, std::span<unsigned char> frame, int frame_index) const;

 private:
  struct HandleDeleter {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, HandleDeleter> handle_;
  PixelLayout layout_;
};

}  // namespace quillomat
