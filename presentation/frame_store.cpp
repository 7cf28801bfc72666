/*
 * Finds a frame's index from its address and passes requests for pixels on to the pending decoder,
 * if there is one.
 */
#include "presentation/frame_store.h"

#include <cstddef>
#include <functional>
#include <stdexcept>

namespace quillomat {

std::size_t FrameStore::index_of(const FramePicture& frame) const {
  // std::less orders even unrelated pointers, and the subtraction below is defined only within the
  // array.
  const std::less<const FramePicture*> before;
  const FramePicture* const first = frames_.data();
  if (before(&frame, first) || !before(&frame, first + frames_.size()))
    throw std::out_of_range("FrameStore::index_of: not a frame of this store");
  return static_cast<std::size_t>(&frame - first);
}

const FramePicture& FrameStore::decoded(std::size_t index) {
  // at() rejects a bad index before the decoder sees it.
  const FramePicture& frame = frames_.at(index);
  if (pending_) pending_->decode(index);
  return frame;
}

void FrameStore::decode_pending_until(MonotonicClock& clock, MonotonicTime deadline) {
  if (pending_) pending_->decode_until(clock, deadline);
}

}  // namespace quillomat
