#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

#include "presentation/monotonic_clock.h"

namespace quillomat {

// Frames whose decoding was put off, so that the first can be shown before the others are decoded. Each is
// decoded once: when it is asked for, or earlier, in order, whenever the caller has time to spare.
class PendingFrames {
 public:
  // Decodes frame `index` into the picture that the store holds for it.
  using DecodeFrame = std::function<void(std::size_t index)>;

  // All of frames 0 .. `count` - 1 are pending.
  PendingFrames(std::size_t count, DecodeFrame decode);

  // Decodes frame `index` unless it is decoded already. Fails with std::out_of_range for an index outside
  // the frames; a frame whose decoding fails stays pending.
  void decode(std::size_t index);
  // Decodes the lowest pending frame; false when none was left.
  bool decode_next();
  // Decodes pending frames, in order, as long as the next one is expected to be done by `deadline`: each
  // is expected to take as long as the longest one decoded here so far.
  void decode_until(MonotonicClock& clock, MonotonicTime deadline);

  [[nodiscard]] bool all_decoded() const { return next_ == pending_.size(); }

 private:
  DecodeFrame decode_;
  std::vector<bool> pending_;
  std::size_t next_ = 0;  // no frame below it is pending
  std::chrono::nanoseconds longest_{0};
};

}  // namespace quillomat
