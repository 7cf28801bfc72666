/*
 * Hands the block of pixels from owner to owner and cuts it into frames, a move leaving the source
 * empty so that one object releases the block.
 */
#include "presentation/frame_memory.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace quillomat {

FrameMemory::~FrameMemory() {
  release();
}

FrameMemory::FrameMemory(FrameMemory&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      mapping_bytes_(std::exchange(other.mapping_bytes_, 0)),
      frame_count_(std::exchange(other.frame_count_, 0)),
      frame_bytes_(std::exchange(other.frame_bytes_, 0)) {}

FrameMemory& FrameMemory::operator=(FrameMemory&& other) noexcept {
  if (this != &other) {
    // The old block goes before the new one is taken over, so spans into it end here.
    release();
    mapping_ = std::exchange(other.mapping_, nullptr);
    mapping_bytes_ = std::exchange(other.mapping_bytes_, 0);
    frame_count_ = std::exchange(other.frame_count_, 0);
    frame_bytes_ = std::exchange(other.frame_bytes_, 0);
  }
  return *this;
}

std::span<unsigned char> FrameMemory::frame(std::size_t index) const {
  // An empty or moved-from object has a count of 0, so every index throws.
  if (index >= frame_count_) throw std::out_of_range("FrameMemory::frame: index " + std::to_string(index));
  return {mapping_ + index * frame_bytes_, frame_bytes_};
}

}  // namespace quillomat
