#pragma once

#include <string>
#include <vector>

namespace quillomat::test {

// A picture as rows of 8-bit red, green, blue triples, top row first.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  [[nodiscard]] const unsigned char* pixel(int column, int row) const {
    return rgb.data() + (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(column)) *
                            3;
  }
};

// The path of frame `index` (0 .. 47) in the frame folder: frame00.jpg .. frame47.jpg.
[[nodiscard]] std::string frame_file(const std::string& frame_dir, int index);

// The bytes of a file; throws when it cannot be read.
[[nodiscard]] std::vector<unsigned char> read_file(const std::string& path);

// A JPEG stream decoded by TurboJPEG to RGB, as the reference the program's pictures are held against.
[[nodiscard]] RgbPicture decode_jpeg_rgb(const std::vector<unsigned char>& stream);

// All 48 frame files of the folder, decoded in index order.
[[nodiscard]] std::vector<RgbPicture> decode_frame_files(const std::string& frame_dir);

}  // namespace quillomat::test
