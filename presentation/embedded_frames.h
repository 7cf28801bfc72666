#pragma once

#include <array>
#include <span>

namespace quillomat {

inline constexpr int embedded_frame_count = 48;

// The JPEG stream of each frame as the program carries it, frame 0 first; read-only, for the whole run.
using FrameStreams = std::array<std::span<const unsigned char>, embedded_frame_count>;

// Where the system has to look the streams up in the program (Windows resources), a stream it cannot find
// fails with a PresentationFailure naming the frame.
[[nodiscard]] FrameStreams embedded_frame_streams();

// Lets the system drop the memory pages of the streams, which were read to decode the frames; the streams
// stay readable, for frames still pending. Only advice: where the system does not take it, nothing changes.
void release_embedded_frame_pages();

}  // namespace quillomat
