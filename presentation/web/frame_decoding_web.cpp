// Frame decoding in a web page: the page has one thread (threads would need a cross-origin isolated page), so
// the frames are decoded in finish(), on it, straight into the window's pixel format where TurboJPEG writes
// that format.
#include <cstddef>
#include <utility>
#include <vector>

#include "presentation/frame_decoder.h"
#include "presentation/frame_decoding.h"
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
  const std::vector<std::span<const unsigned char>>& streams = work_->streams;
  const FrameDecoder decoder;
  std::vector<FramePicture> pictures;
  pictures.reserve(streams.size());
  const auto direct = turbojpeg_format_for(sdl_format);
  if (!direct) {
    // A format TurboJPEG cannot write: each frame decoded and converted once.
    for (std::size_t i = 0; i < streams.size(); ++i)
      pictures.emplace_back(decoder.decode(streams[i], sdl_format, static_cast<int>(i)));
    return FrameStore(FrameMemory(), std::move(pictures));
  }
  const int pitch = frame_width * SDL_BYTESPERPIXEL(sdl_format);
  FrameMemory memory(streams.size(), static_cast<std::size_t>(pitch) * frame_height);
  for (std::size_t i = 0; i < streams.size(); ++i) {
    decoder.decode_into(streams[i], memory.frame(i), pitch, *direct, static_cast<int>(i));
    SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(
        memory.frame(i).data(), frame_width, frame_height, SDL_BITSPERPIXEL(sdl_format), pitch, sdl_format));
    if (!surface) fail_sdl_call("SDL_CreateRGBSurfaceWithFormatFrom");
    // A frame covers what lies beneath it: copied as it is, never blended.
    if (SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_NONE) != 0)
      fail_sdl_call("SDL_SetSurfaceBlendMode");
    pictures.emplace_back(std::move(surface));
  }
  return FrameStore(std::move(memory), std::move(pictures));
}

}  // namespace quillomat
