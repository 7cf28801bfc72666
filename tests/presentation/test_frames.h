#pragma once

// Frames of the tests' own, encoded as JPEG streams, and the checks of the pictures decoded from them.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "presentation/frame_store.h"
#include "presentation/frame_store_builder.h"
#include "presentation/raster.h"
#include "tests/support/reference_frames.h"

namespace quillomat::test {

using Stream = std::vector<unsigned char>;

// A picture that tells every channel apart: red, green and blue bands of rising strength, and grey below.
[[nodiscard]] RgbPicture coloured_bands(int width, int height);

// The picture as a baseline JPEG stream, 4:2:0 at quality 90.
[[nodiscard]] Stream encode_jpeg(const RgbPicture& picture);

// Where red, green, blue and alpha lie in a pixel of each layout (alpha -1: none), and the layout's name.
struct LayoutBytes {
  PixelLayout layout;
  int r, g, b, a;
  const char* name;
};
inline constexpr LayoutBytes layouts[] = {
    {PixelLayout::rgb, 0, 1, 2, -1, "rgb"},  {PixelLayout::bgr, 2, 1, 0, -1, "bgr"},
    {PixelLayout::rgba, 0, 1, 2, 3, "rgba"}, {PixelLayout::bgra, 2, 1, 0, 3, "bgra"},
    {PixelLayout::argb, 1, 2, 3, 0, "argb"}, {PixelLayout::abgr, 3, 2, 1, 0, "abgr"},
};
[[nodiscard]] const LayoutBytes& bytes_of(PixelLayout layout);

// Every pixel of the raster holds what the reference holds, and an alpha byte says opaque. Reports the first
// difference.
[[nodiscard]] testing::AssertionResult shows(const Raster& raster, const RgbPicture& reference);

[[nodiscard]] std::vector<std::span<const unsigned char>> spans_of(const std::vector<Stream>& streams);

inline constexpr DecodingPolicy policies[] = {DecodingPolicy::all_now, DecodingPolicy::on_demand};
[[nodiscard]] const char* name_of(DecodingPolicy policy);

// The store built by `policy` in `layout`, with every frame asked for, as a run that shows them all has it.
[[nodiscard]] FrameStore decoded_store(std::span<const std::span<const unsigned char>> streams,
                                       PixelLayout layout, DecodingPolicy policy);

// Streams of different pictures, so that a frame put in another's place shows, and their references.
struct DistinctFrames {
  explicit DistinctFrames(int count);

  std::vector<Stream> streams;
  std::vector<RgbPicture> references;
};

}  // namespace quillomat::test
