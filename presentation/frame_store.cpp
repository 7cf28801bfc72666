#include "presentation/frame_store.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "presentation/frame_decoder.h"
#include "presentation/frame_decoding.h"

namespace quillomat {

std::size_t FrameStore::index_of(const FramePicture& frame) const {
  const std::less<const FramePicture*> before;
  const FramePicture* const first = frames_.data();
  if (before(&frame, first) || !before(&frame, first + frames_.size()))
    throw std::out_of_range("FrameStore::index_of: not a frame of this store");
  return static_cast<std::size_t>(&frame - first);
}

const FramePicture& FrameStore::decoded(std::size_t index) {
  const FramePicture& frame = frames_.at(index);
  if (pending_) pending_->decode(index);
  return frame;
}

void FrameStore::decode_pending_until(MonotonicClock& clock, MonotonicTime deadline) {
  if (pending_) pending_->decode_until(clock, deadline);
}

FrameStore decode_frames_converted(std::span<const std::span<const unsigned char>> streams,
                                   Uint32 sdl_format) {
  const FrameDecoder decoder;
  std::vector<FramePicture> pictures;
  pictures.reserve(streams.size());
  for (std::size_t i = 0; i < streams.size(); ++i)
    pictures.emplace_back(decoder.decode(streams[i], sdl_format, static_cast<int>(i)));
  return FrameStore(FrameMemory(), std::move(pictures));
}

FrameStore decode_frames(std::span<const std::span<const unsigned char>> streams, Uint32 sdl_format) {
  return BackgroundFrameDecoding(streams, sdl_format).finish(sdl_format);
}

}  // namespace quillomat
