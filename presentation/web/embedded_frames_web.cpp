#include <cstdint>

#include "presentation/embedded_frames.h"

// Generated from the frame files by the build (presentation/web/platform.cmake): the streams back to back,
// and where each begins, with the end of the last as the final entry.
extern "C" {
extern const unsigned char quillomat_frame_data[];
extern const std::uint32_t quillomat_frame_offsets[quillomat::embedded_frame_count + 1];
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

// The streams are part of the program's data, in the one linear memory a web page gives it, which never
// shrinks: there are no pages to give back.
void release_embedded_frame_pages() {}

}  // namespace quillomat
