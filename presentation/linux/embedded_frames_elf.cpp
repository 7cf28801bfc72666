#include "presentation/embedded_frames.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

// Assembled from the frame files by the build: the streams back to back, and where each begins, with the end
// of the last as the final entry.
extern "C" {
extern const unsigned char quillomat_frame_data[];
extern const std::uint64_t quillomat_frame_offsets[quillomat::embedded_frame_count + 1];
}

namespace quillomat {

FrameStreams embedded_frame_streams() {
  FrameStreams streams;
  for (int i = 0; i < embedded_frame_count; ++i) {
    const auto begin = quillomat_frame_offsets[i];
    const auto end = quillomat_frame_offsets[i + 1];
    streams[i] = std::span<const unsigned char>(quillomat_frame_data + begin, end - begin);
  }
  return streams;
}

// The streams are read once, when the frames are decoded. Their pages are then given back: reading a stream
// again still works, from the executable, but the 0.7 MB no longer count as the program's memory.
void release_embedded_frame_pages() {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(quillomat_frame_data);
  const auto end = begin + quillomat_frame_offsets[embedded_frame_count];
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = end / page * page;
  if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace quillomat
