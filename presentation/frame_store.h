#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "player/picture.h"
#include "presentation/frame_memory.h"
#include "presentation/monotonic_clock.h"
#include "presentation/pending_frames.h"
#include "presentation/raster.h"

namespace quillomat {

// One frame: 512 x 384 pixels in the layout it is decoded in, in the store's memory for the whole run.
class FramePicture final : public Picture {
 public:
  explicit FramePicture(const Raster& raster) : raster_(raster) {}

  [[nodiscard]] const Raster& raster() const { return raster_; }

 private:
  Raster raster_;
};

// The frames, in order, and the memory their pixels lie in. The frames are decoded, or, where `pending` is
// given, decoded by it when first asked for with decoded(): until then the pixels of such a frame hold no
// picture, and only at() and index_of() may be used on it.
class FrameStore {
 public:
  FrameStore(FrameMemory memory, std::vector<FramePicture> frames,
             std::unique_ptr<PendingFrames> pending = nullptr)
      : memory_(std::move(memory)), frames_(std::move(frames)), pending_(std::move(pending)) {}

  [[nodiscard]] std::size_t size() const { return frames_.size(); }
  // The frame at `index`, decoded now if it was pending. Fails with std::out_of_range for any other index.
  [[nodiscard]] const FramePicture& decoded(std::size_t index);
  // Decodes pending frames, in order, while the next one is expected to be done by `deadline`.
  void decode_pending_until(MonotonicClock& clock, MonotonicTime deadline);
  [[nodiscard]] const FramePicture& at(std::size_t index) const { return frames_.at(index); }
  // The index of a frame of this store; fails with std::out_of_range for any other picture.
  [[nodiscard]] std::size_t index_of(const FramePicture& frame) const;

 private:
  // Declared first, so the frames over it go before it does.
  FrameMemory memory_;
  std::vector<FramePicture> frames_;
  std::unique_ptr<PendingFrames> pending_;
};

}  // namespace quillomat
