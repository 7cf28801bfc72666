/*
 * Keeps a pending flag for each frame and a cursor on the lowest pending one, shared by decoding
 * on request and in spare time.
 */
#include "presentation/pending_frames.h"

#include <algorithm>
#include <utility>

namespace quillomat {

PendingFrames::PendingFrames(std::size_t count, DecodeFrame decode)
    : decode_(std::move(decode)), pending_(count, true) {}

void PendingFrames::decode(std::size_t index) {
  if (!pending_.at(index)) return;
  decode_(index);
  pending_[index] = false;
  // With 1 and 2 already decoded, decoding 0 moves next_ to 3.
  while (next_ < pending_.size() && !pending_[next_])
    ++next_;
}

bool PendingFrames::decode_next() {
  if (all_decoded()) return false;
  decode(next_);
  return true;
}

void PendingFrames::decode_until(MonotonicClock& clock, MonotonicTime deadline) {
  while (!all_decoded()) {
    const MonotonicTime start = clock.now();
    // longest_ starts at 0, so the first frame needs only some time left; after one of 5 ms, 4 ms
    // is too little.
    if (start >= deadline || start + longest_ > deadline) return;
    decode_next();
    longest_ = std::max(longest_, clock.now() - start);
  }
}

}  // namespace quillomat
