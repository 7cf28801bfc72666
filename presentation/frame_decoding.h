#pragma once

#include <SDL.h>

#include <memory>
#include <span>
#include <thread>

#include "presentation/frame_store.h"

namespace quillomat {

struct DecodingWork;

// Decodes the frames on a second thread while the caller goes on with something else, such as starting the
// window system, in the pixel format the window is expected to have. finish() hands over the frames in the
// format the window turned out to have: the caller's thread takes a share of what is left to decode, or,
// when the format is another one, the frames are decoded again in it.
class BackgroundFrameDecoding {
 public:
  BackgroundFrameDecoding(std::span<const std::span<const unsigned char>> streams, Uint32 expected_format);
  // Stops the second thread, after the frame it is decoding, and waits for it.
  ~BackgroundFrameDecoding();
  BackgroundFrameDecoding(const BackgroundFrameDecoding&) = delete;
  BackgroundFrameDecoding& operator=(const BackgroundFrameDecoding&) = delete;

  // Every frame decoded into `sdl_format`; once only. Fails with a PresentationFailure naming the first
  // frame that does not decode.
  [[nodiscard]] FrameStore finish(Uint32 sdl_format);

 private:
  void start(Uint32 sdl_format);
  void stop();

  std::vector<std::span<const unsigned char>> streams_;
  std::unique_ptr<DecodingWork> work_;
  std::jthread worker_;
};

}  // namespace quillomat
