/*
 * Draws synthetic pictures, compresses them with TurboJPEG and compares rasters with reference
 * pixels, byte by byte through a table of channel offsets. Streams are plain byte vectors that
 * their holder must keep alive, since the spans passed to the store builder only refer to them.
 * The distinct frames keep each stream and its reference at the same index.
 */
#include "tests/presentation/test_frames.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "presentation/frame_decoder.h"

namespace quillomat::test {

// The width must be at least 2, because the ramp divides by width - 1.
RgbPicture coloured_bands(int width, int height) {
  RgbPicture picture{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width * height * 3))};
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      auto* pixel = picture.rgb.data() + (static_cast<std::size_t>(row) * width + column) * 3;
      // Rises from 0 in the first column to 255 in the last: at width 5, column 1 gives 255 / 4 =
      // 63.
      const auto strength = static_cast<unsigned char>(column * 255 / (width - 1));
      // Splits the height into four bands, numbered 0 to 3: at height 80, row 19 gives 76 / 80 = 0
      // and row 20 gives 1.
      const int band = row * 4 / height;
      pixel[0] = band == 0 || band == 3 ? strength : 0;
      pixel[1] = band == 1 || band == 3 ? strength : 0;
      pixel[2] = band == 2 || band == 3 ? strength : 0;
    }
  }
  return picture;
}

Stream encode_jpeg(const RgbPicture& picture) {
  std::unique_ptr<void, int (*)(void*)> handle(tjInitCompress(), tjDestroy);
  if (!handle) throw std::runtime_error("tjInitCompress failed");
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // The pitch of 0 means tightly packed rows. With a null buffer pointer the library allocates the
  // output itself, hence the tjFree once the bytes are copied.
  if (tjCompress2(handle.get(), picture.rgb.data(), picture.width, 0, picture.height, TJPF_RGB, &jpeg, &size,
                  TJSAMP_420, 90, 0) != 0)
    throw std::runtime_error(std::string("tjCompress2: ") + tjGetErrorStr2(handle.get()));
  Stream stream(jpeg, jpeg + size);
  tjFree(jpeg);
  return stream;
}

const LayoutBytes& bytes_of(PixelLayout layout) {
  // The layout must be in the table, as the search result is dereferenced unchecked.
  return *std::ranges::find(layouts, layout, &LayoutBytes::layout);
}

testing::AssertionResult shows(const Raster& raster, const RgbPicture& reference) {
  if (raster.width != reference.width || raster.height != reference.height)
    return testing::AssertionFailure() << "size " << raster.width << " x " << raster.height;
  const LayoutBytes& at = bytes_of(raster.layout);
  for (int row = 0; row < raster.height; ++row) {
    for (int column = 0; column < raster.width; ++column) {
      const unsigned char* pixel = raster.at(column, row);
      const unsigned char* want = reference.pixel(column, row);
      // Layouts without alpha count as opaque, so one comparison serves them all.
      const int alpha = at.a < 0 ? 255 : pixel[at.a];
      if (pixel[at.r] != want[0] || pixel[at.g] != want[1] || pixel[at.b] != want[2] || alpha != 255)
        return testing::AssertionFailure()
               << "pixel (" << column << ", " << row << ") is " << +pixel[at.r] << "," << +pixel[at.g] << ","
               << +pixel[at.b] << "," << alpha << ", expected " << +want[0] << "," << +want[1] << ","
               << +want[2] << ",255";
    }
  }
  return testing::AssertionSuccess();
}

std::vector<std::span<const unsigned char>> spans_of(const std::vector<Stream>& streams) {
  return {streams.begin(), streams.end()};
}

const char* name_of(DecodingPolicy policy) {
  return policy == DecodingPolicy::all_now ? "all now" : "on demand";
}

FrameStore decoded_store(std::span<const std::span<const unsigned char>> streams, PixelLayout layout,
                         DecodingPolicy policy) {
  FrameStoreBuilder builder(streams, layout, policy);
  FrameStore store = builder.finish(layout);
  // Asking for each frame makes an on-demand store decode it before it is returned.
  for (std::size_t i = 0; i < store.size(); ++i)
    (void)store.decoded(i);
  return store;
}

DistinctFrames::DistinctFrames(int count) {
  for (int i = 0; i < count; ++i) {
    auto picture = coloured_bands(frame_width, frame_height);
    // Frame i gets a flat grey stripe of 20 rows at its own height: rows 0 to 19 for frame 0, 20
    // to 39 for frame 1. The count times 20 must not exceed the frame height.
    for (int row = i * 20; row < i * 20 + 20; ++row)
      std::fill_n(picture.rgb.begin() + row * frame_width * 3, frame_width * 3,
                  static_cast<unsigned char>(200));
    streams.push_back(encode_jpeg(picture));
    // JPEG is lossy, so the reference is taken from the encoded stream, not from the drawn
    // picture.
    references.push_back(decode_jpeg_rgb(streams.back()));
  }
}

}  // namespace quillomat::test
