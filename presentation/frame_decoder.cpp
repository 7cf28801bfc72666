/*
 * Decodes one compressed picture into memory the caller supplies. The room and the stream's size
 * are checked first, then the header is read, and pixels are written only once its dimensions
 * match the fixed frame size. One decompressor, made in the constructor, serves each decode; it
 * changes state even though decode() is const, so calls on one decoder must not overlap.
 */
#include "presentation/frame_decoder.h"

#include <turbojpeg.h>

#include <limits>
#include <string>

#include "presentation/presentation_failure.h"

namespace quillomat {
namespace {

// TurboJPEG's name for a layout. Its four-byte formats with an A write that byte as 255, as every pixel of
// the program is opaque.
int turbojpeg_format(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::rgb:
      return TJPF_RGB;
    case PixelLayout::bgr:
      return TJPF_BGR;
    case PixelLayout::rgba:
      return TJPF_RGBA;
    case PixelLayout::bgra:
      return TJPF_BGRA;
    case PixelLayout::argb:
      return TJPF_ARGB;
    case PixelLayout::abgr:
      return TJPF_ABGR;
  }
  throw PresentationFailure("the frames' decoder has no such pixel layout");
}

std::string frame_name(int frame_index) {
  return "frame " + std::to_string(frame_index);
}

}  // namespace

// unique_ptr skips its deleter for a null handle, so a failed tjInitDecompress leaves nothing to
// destroy.
void FrameDecoder::HandleDeleter::operator()(void* handle) const {
  tjDestroy(handle);
}

FrameDecoder::FrameDecoder(PixelLayout layout) : handle_(tjInitDecompress()), layout_(layout) {
  // There is no handle to ask for the error here, hence the null argument.
  if (!handle_) throw PresentationFailure(std::string("tjInitDecompress: ") + tjGetErrorStr2(nullptr));
}

void FrameDecoder::decode(std::span<const unsigned char> stream, std::span<unsigned char> frame,
                          int frame_index) const {
  // Reads the error text from the handle, so it has to run before another TurboJPEG call on it.
  const auto fail_turbojpeg = [&](const char* call) {
    throw PresentationFailure(frame_name(frame_index) + ": " + call + ": " + tjGetErrorStr2(handle_.get()));
  };
  const int pitch = frame_pitch(layout_);
  // With 4 bytes a pixel the pitch is 2048, so 384 rows need 786,432 bytes.
  if (frame.size() < static_cast<std::size_t>(pitch) * frame_height)
    throw PresentationFailure(frame_name(frame_index) + ": no room for the picture");
  // Where unsigned long has 32 bits, as on 64-bit Windows, the cast below would cut off a larger
  // size.
  if (stream.size() > std::numeric_limits<unsigned long>::max())
    throw PresentationFailure(frame_name(frame_index) + ": stream too large");
  const auto size = static_cast<unsigned long>(stream.size());
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  if (tjDecompressHeader3(handle_.get(), stream.data(), size, &width, &height, &subsampling, &colorspace) !=
      0)
    fail_turbojpeg("tjDecompressHeader3");
  // Checked before decoding because tjDecompress2 can scale a larger picture down to the size
  // asked for instead of failing.
  if (width != frame_width || height != frame_height)
    throw PresentationFailure(frame_name(frame_index) + ": tjDecompressHeader3: picture is " +
                              std::to_string(width) + " x " + std::to_string(height) + ", not " +
                              std::to_string(frame_width) + " x " + std::to_string(frame_height));
  // Any warning counts as a failure: a frame carried by the program must decode cleanly.
  if (tjDecompress2(handle_.get(), stream.data(), size, frame.data(), frame_width, pitch, frame_height,
                    turbojpeg_format(layout_), 0) != 0)
    fail_turbojpeg("tjDecompress2");
}

}  // namespace quillomat
