#pragma once

#include <SDL.h>

#include <memory>
#include <span>

#include "presentation/frame_store.h"

namespace quillomat {

// Decodes the frames, in the pixel format the window is expected to have, while the caller goes on with
// something else, such as starting the window system. finish() hands over the frames in the format the window
// turned out to have. How the work is shared out is the platform's: on the desktop a second thread starts at
// once and the caller's thread takes a share of what is left in finish(), or, when the format is another
// one, the frames are decoded again in it; in a web page, which has one thread, finish() leaves them pending
// in the store, each decoded when first shown or, before that, in the waits between turns.
class BackgroundFrameDecoding {
 public:
  BackgroundFrameDecoding(std::span<const std::span<const unsigned char>> streams, Uint32 expected_format);
  // Stops any second thread, after the frame it is decoding, and waits for it.
  ~BackgroundFrameDecoding();
  BackgroundFrameDecoding(const BackgroundFrameDecoding&) = delete;
  BackgroundFrameDecoding& operator=(const BackgroundFrameDecoding&) = delete;

  // Every frame decoded into `sdl_format`; once only. Fails with a PresentationFailure naming the first
  // frame that does not decode.
  [[nodiscard]] FrameStore finish(Uint32 sdl_format);

 private:
  struct Work;  // the platform's
  std::unique_ptr<Work> work_;
};

}  // namespace quillomat
