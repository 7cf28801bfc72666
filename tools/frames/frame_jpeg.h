// Encoding a picture into the frames' one JPEG form: baseline, JFIF 1.01 at
// 96 x 96 dpi without thumbnail, YCbCr 4:2:0, IJG quality 75, the standard
// Huffman tables, no restart interval, no comment, no other markers.
#pragma once

#include <cstdint>
#include <vector>

#include "ppm_image.h"

namespace quillomat::frames {

// Returns the complete JPEG stream. Throws std::runtime_error naming the
// libjpeg call that failed and its message.
std::vector<std::uint8_t> encode_frame_jpeg(const RgbImage& image);

}  // namespace quillomat::frames
