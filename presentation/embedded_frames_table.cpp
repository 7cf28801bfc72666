// The frames as the build assembles them into the program where it carries them as data of its own (ELF
// and WebAssembly): the streams back to back, and where each begins, with the end of the last as the final
// entry.
#include <cstdint>

#include "presentation/embedded_frames.h"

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

}  // namespace quillomat
