#pragma once

namespace quillomat {

// Every frame is 512 x 384 pixels: the decoder takes no other size, and the window's client area is one
// frame.
inline constexpr int frame_width = 512;
inline constexpr int frame_height = 384;

}  // namespace quillomat
