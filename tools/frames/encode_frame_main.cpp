// quillomat-encode-frame INPUT.ppm OUTPUT.jpg
// Encodes one rendered frame into the frames' JPEG form. On any fault prints
// one line on stderr, leaves OUTPUT untouched and exits non-zero.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "frame_jpeg.h"
#include "ppm_image.h"

namespace {

// Writes beside the target and renames, so a failed run never leaves a
// half-written frame behind.
void write_file_atomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::path temporary = path;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("open: " + temporary.string() + ": cannot create");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw std::runtime_error("write: " + temporary.string() + ": failed");
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw std::runtime_error("rename: " + path.string() + ": " + error.message());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quillomat-encode-frame INPUT.ppm OUTPUT.jpg\n";
    return 2;
  }
  try {
    const auto image = quillomat::frames::read_ppm(argv[1]);
    const auto jpeg = quillomat::frames::encode_frame_jpeg(image);
    write_file_atomically(argv[2], jpeg);
  } catch (const std::exception& error) {
    std::cerr << "quillomat-encode-frame: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
