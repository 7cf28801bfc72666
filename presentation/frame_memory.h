#pragma once

#include <cstddef>
#include <span>

namespace quillomat {

// One block of memory that holds the pixels of every decoded frame for the whole run, laid out frame after
// frame. On Linux it is asked for in huge pages where the system has them: 37.7 MB in 4 KiB pages takes some
// 9,200 page faults to fill, which cost more than decoding the frames; in 2 MiB pages it takes 18.
class FrameMemory {
 public:
  FrameMemory() = default;
  // Room for `frame_count` frames of `frame_bytes` each. Fails with a PresentationFailure when the system
  // has no memory to give.
  FrameMemory(std::size_t frame_count, std::size_t frame_bytes);
  ~FrameMemory();
  FrameMemory(FrameMemory&& other) noexcept;
  FrameMemory& operator=(FrameMemory&& other) noexcept;
  FrameMemory(const FrameMemory&) = delete;
  FrameMemory& operator=(const FrameMemory&) = delete;

  [[nodiscard]] std::span<unsigned char> frame(std::size_t index) const;

 private:
  void release() noexcept;

  unsigned char* mapping_ = nullptr;
  std::size_t mapping_bytes_ = 0;
  std::size_t frame_count_ = 0;
  std::size_t frame_bytes_ = 0;
};

}  // namespace quillomat
