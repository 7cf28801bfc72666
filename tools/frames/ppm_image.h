// Reading the binary PPM pictures that the renderer writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillomat::frames {

// An 8-bit RGB picture, rows top to bottom, three bytes per pixel.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Reads a binary PPM (P6, maxval 255). Throws std::runtime_error with a
// one-line message naming the file and the fault.
RgbImage read_ppm(const std::string& path);

}  // namespace quillomat::frames
