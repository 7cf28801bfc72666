/*
 * Loads the numbered JPEG files of a folder and decodes them with TurboJPEG into packed RGB
 * pictures. decode_frame_files takes each index through path, bytes and pixels in turn. A file
 * that cannot be opened or decoded throws, so the caller gets the full set or nothing.
 */
#include "tests/support/reference_frames.h"

#include <turbojpeg.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace quillomat::test {
namespace {

struct DecompressorDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};

}  // namespace

std::string frame_file(const std::string& frame_dir, int index) {
  // Index 7 gives "frame07.jpg", 11 characters and the closing null, which fits the 16 bytes.
  char name[16];
  std::snprintf(name, sizeof name, "frame%02d.jpg", index);
  return frame_dir + "/" + name;
}

std::vector<unsigned char> read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw std::runtime_error("cannot read " + path);
  return bytes;
}

RgbPicture decode_jpeg_rgb(const std::vector<unsigned char>& stream) {
  std::unique_ptr<void, DecompressorDeleter> handle(tjInitDecompress());
  if (!handle) throw std::runtime_error(std::string("tjInitDecompress: ") + tjGetErrorStr2(nullptr));
  RgbPicture picture;
  int subsampling = 0;
  int colorspace = 0;
  // The header is read first because its width and height set the size of the pixel buffer.
  if (tjDecompressHeader3(handle.get(), stream.data(), stream.size(), &picture.width, &picture.height,
                          &subsampling, &colorspace) != 0)
    throw std::runtime_error(std::string("tjDecompressHeader3: ") + tjGetErrorStr2(handle.get()));
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3);
  // The pitch of 0 asks for rows without padding, the spacing of width * 3 bytes that
  // RgbPicture::pixel counts on.
  if (tjDecompress2(handle.get(), stream.data(), stream.size(), picture.rgb.data(), picture.width, 0,
                    picture.height, TJPF_RGB, 0) != 0)
    throw std::runtime_error(std::string("tjDecompress2: ") + tjGetErrorStr2(handle.get()));
  return picture;
}

std::vector<RgbPicture> decode_frame_files(const std::string& frame_dir) {
  std::vector<RgbPicture> frames;
  for (int i = 0; i < 48; ++i)
    frames.push_back(decode_jpeg_rgb(read_file(frame_file(frame_dir, i))));
  return frames;
}

}  // namespace quillomat::test
