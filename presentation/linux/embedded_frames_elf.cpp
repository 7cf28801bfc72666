#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "presentation/embedded_frames.h"

namespace quillomat {

// The streams are read once, when the frames are decoded. Their pages are then given back: reading a stream
// again still works, from the executable, but the 0.7 MB no longer count as the program's memory.
void release_embedded_frame_pages() {
  const FrameStreams streams = embedded_frame_streams();
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(streams.front().data());
  const auto end = reinterpret_cast<std::uintptr_t>(streams.back().data() + streams.back().size());
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = end / page * page;
  if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace quillomat
