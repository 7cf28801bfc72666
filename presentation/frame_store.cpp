#include "presentation/frame_store.h"

#include "presentation/frame_decoder.h"

namespace quillomat {

std::vector<FramePicture> decode_frames(std::span<const std::span<const unsigned char>> streams,
                                        Uint32 sdl_format) {
  const FrameDecoder decoder;
  std::vector<FramePicture> frames;
  frames.reserve(streams.size());
  for (std::size_t i = 0; i < streams.size(); ++i)
    frames.emplace_back(decoder.decode(streams[i], sdl_format, static_cast<int>(i)));
  return frames;
}

}  // namespace quillomat
