/*
 * Reads pixels back from an X window as tightly packed RGB and tells which reference frames they
 * equal. Any visual with colour masks is brought to 8 bits per channel, with a fast path for the
 * common 32-bit layout. The comparison is exact, so a single differing byte rules a frame out.
 */
#include "tests/support/frame_matcher.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "presentation/picture_area.h"

namespace quillomat::test {
namespace {

// An XImage owns its pixel data too, and XDestroyImage frees both.
struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// One 8-bit channel of a pixel, from the visual's mask for it.
unsigned char channel(unsigned long pixel, unsigned long mask) {
  // With no bits set, the shift below would be the full width of the type, which is undefined.
  if (mask == 0) return 0;
  const auto shift = std::countr_zero(mask);
  const unsigned long bits = mask >> shift;
  const unsigned long value = (pixel & mask) >> shift;
  // Scales the channel's own range to 0..255, rounding down. For the mask 0xf800 the shift is 11
  // and bits is 31, so 31 becomes 255 and 16 becomes 16 * 255 / 31 = 131.
  return static_cast<unsigned char>(value * 255 / bits);
}

}  // namespace

RgbPicture read_window(Display& display, Window window, int x, int y, int width, int height) {
  std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(&display, window, x, y,
                                                          static_cast<unsigned>(width),
                                                          static_cast<unsigned>(height), AllPlanes, ZPixmap));
  if (!image) throw std::runtime_error("XGetImage failed");
  RgbPicture picture{width, height, {}};
  picture.rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  // The usual 24-bit layout, read straight from the image's rows: a whole screen is read in a few
  // milliseconds this way, where a call per pixel takes tens.
  if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xff0000 &&
      image->green_mask == 0x00ff00 && image->blue_mask == 0x0000ff) {
    for (int row = 0; row < height; ++row) {
      // Rows are found by bytes_per_line, as they may be padded beyond width * 4.
      const auto* pixel = reinterpret_cast<const unsigned char*>(image->data) +
                          static_cast<std::ptrdiff_t>(row) * image->bytes_per_line;
      for (int column = 0; column < width; ++column, pixel += 4) {
        // Least significant byte first, a pixel 0x112233 lies in memory as 33 22 11 00, so red is
        // at offset 2 and blue at 0.
        picture.rgb.push_back(pixel[2]);
        picture.rgb.push_back(pixel[1]);
        picture.rgb.push_back(pixel[0]);
      }
    }
    return picture;
  }
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const unsigned long pixel = XGetPixel(image.get(), column, row);
      picture.rgb.push_back(channel(pixel, image->red_mask));
      picture.rgb.push_back(channel(pixel, image->green_mask));
      picture.rgb.push_back(channel(pixel, image->blue_mask));
    }
  }
  return picture;
}

RgbPicture read_shown_frame(Display& display, Window window) {
  const Rect& shown = picture_area::visible_inner_area;
  return read_window(display, window, shown.x, shown.y, shown.w, shown.h);
}

// Goes on after a match, since frames that look alike all count: if frames 3 and 4 are the same
// picture, the result is {3, 4}. It is empty when nothing matches, and frames smaller than `shown`
// are passed over.
std::vector<int> matching_frames(const RgbPicture& shown, const std::vector<RgbPicture>& frames) {
  std::vector<int> matches;
  const auto row_bytes = static_cast<std::size_t>(shown.width) * 3;
  for (std::size_t index = 0; index < frames.size(); ++index) {
    const auto& frame = frames[index];
    if (frame.width < shown.width || frame.height < shown.height) continue;
    bool equal = true;
    // Row by row, because a wider frame has further pixels between the rows compared.
    for (int row = 0; row < shown.height && equal; ++row)
      equal = std::memcmp(shown.pixel(0, row), frame.pixel(0, row), row_bytes) == 0;
    if (equal) matches.push_back(static_cast<int>(index));
  }
  return matches;
}

}  // namespace quillomat::test
