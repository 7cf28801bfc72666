// Frame decoding in a web page: the page has one thread (threads would need a cross-origin isolated page), so
// finish() decodes nothing. It hands over the frames pending, each decoded straight into the window's pixel
// format where TurboJPEG writes that format: a frame is decoded when it is first shown, or before, in the
// waits between turns (the window's turn clock). So frame 0 is on the page after one frame's decoding instead
// of 48.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "presentation/frame_decoder.h"
#include "presentation/frame_decoding.h"
#include "presentation/pending_frames.h"
#include "presentation/presentation_failure.h"

namespace quillomat {

struct BackgroundFrameDecoding::Work {
  std::vector<std::span<const unsigned char>> streams;
};

BackgroundFrameDecoding::BackgroundFrameDecoding(std::span<const std::span<const unsigned char>> streams,
                                                 Uint32 /*expected_format*/)
    : work_(std::make_unique<Work>(Work{{streams.begin(), streams.end()}})) {}

BackgroundFrameDecoding::~BackgroundFrameDecoding() = default;

FrameStore BackgroundFrameDecoding::finish(Uint32 sdl_format) {
  std::vector<std::span<const unsigned char>> streams = std::move(work_->streams);
  const auto direct = turbojpeg_format_for(sdl_format);
  if (!direct) return decode_frames_converted(streams, sdl_format);

  const int pitch = frame_width * SDL_BYTESPERPIXEL(sdl_format);
  FrameMemory memory(streams.size(), static_cast<std::size_t>(pitch) * frame_height);
  std::vector<std::span<unsigned char>> pixels;
  std::vector<FramePicture> pictures;
  pixels.reserve(streams.size());
  pictures.reserve(streams.size());
  for (std::size_t i = 0; i < streams.size(); ++i) {
    pixels.push_back(memory.frame(i));
    SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.back().data(), frame_width, frame_height, SDL_BITSPERPIXEL(sdl_format), pitch, sdl_format));
    if (!surface) fail_sdl_call("SDL_CreateRGBSurfaceWithFormatFrom");
    // A frame covers what lies beneath it: copied as it is, never blended.
    if (SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_NONE) != 0)
      fail_sdl_call("SDL_SetSurfaceBlendMode");
    pictures.emplace_back(std::move(surface));
  }
  // The memory goes to the store with the surfaces over it; its block stays where it is.
  const std::size_t count = streams.size();
  auto pending = std::make_unique<PendingFrames>(
      count, [decoder = std::make_shared<const FrameDecoder>(), streams = std::move(streams),
              pixels = std::move(pixels), pitch, format = *direct](std::size_t index) {
        decoder->decode_into(streams[index], pixels[index], pitch, format, static_cast<int>(index));
      });
  return FrameStore(std::move(memory), std::move(pictures), std::move(pending));
}

}  // namespace quillomat
