/*
 * Turns JPEG bytes into packed RGB through TurboJPEG, and loads whole files into memory for it.
 * Decoding reads the header first, because the picture's size decides the buffer the second call
 * fills. A TurboJPEG call that fails ends in an exception carrying the library's own message.
 */
#include "jpeg_decode.h"

#include <turbojpeg.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace quillomat::frames::test {
namespace {

struct HandleDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, HandleDeleter>;

// The message is copied into the exception before unwinding destroys the handle. A null handle
// asks for the library's global error, needed when creating the handle failed.
[[noreturn]] void fail(const char* call, void* handle) {
  throw std::runtime_error(std::string(call) + ": " + tjGetErrorStr2(handle));
}

}  // namespace

DecodedPicture decode_jpeg(const std::vector<std::uint8_t>& jpeg) {
  Decompressor handle(tjInitDecompress());
  if (!handle) fail("tjInitDecompress", nullptr);

  DecodedPicture picture;
  int colorspace = 0;
  if (tjDecompressHeader3(handle.get(), jpeg.data(), jpeg.size(), &picture.width, &picture.height,
                          &picture.subsampling, &colorspace) != 0)
    fail("tjDecompressHeader3", handle.get());
  // Three bytes per pixel without row padding, matching the pitch of 0 below: 512 x 384 takes
  // 589824 bytes.
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  if (tjDecompress2(handle.get(), jpeg.data(), jpeg.size(), picture.rgb.data(), picture.width, 0,
                    picture.height, TJPF_RGB, TJFLAG_ACCURATEDCT) != 0)
    fail("tjDecompress2", handle.get());
  return picture;
}

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("open: " + path + ": cannot read");
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace quillomat::frames::test
