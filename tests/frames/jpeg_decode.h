// Decoding a frame with TurboJPEG, the way the viewer reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillomat::frames::test {

struct DecodedPicture {
  int width = 0;
  int height = 0;
  int subsampling = -1;  // TurboJPEG's TJSAMP_* value
  std::vector<std::uint8_t> rgb;
};

// Throws std::runtime_error naming the TurboJPEG call and its message.
DecodedPicture decode_jpeg(const std::vector<std::uint8_t>& jpeg);

std::vector<std::uint8_t> read_file(const std::string& path);

}  // namespace quillomat::frames::test
