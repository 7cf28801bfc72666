// The program's pictures in memory: a colour's bytes in each layout, and copies clipped to both pictures.
#include "presentation/raster.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "tests/presentation/owned_raster.h"

namespace quillomat {
namespace {

TEST(Raster, AFillWritesTheColoursBytesInTheLayoutsOrderAndAnOpaqueAlpha) {
  struct Case {
    PixelLayout layout;
    std::array<int, 4> bytes;  // of one pixel; -1: no such byte
  };
  const Case cases[] = {
      {PixelLayout::rgb, {10, 20, 30, -1}},   {PixelLayout::bgr, {30, 20, 10, -1}},
      {PixelLayout::rgba, {10, 20, 30, 255}}, {PixelLayout::bgra, {30, 20, 10, 255}},
      {PixelLayout::argb, {255, 10, 20, 30}}, {PixelLayout::abgr, {255, 30, 20, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    // Rows padded with bytes the fill must leave alone.
    OwnedRaster raster(4, 3, c.layout, 5);
    for (int y = 0; y < 3; ++y)
      for (int i = 0; i < raster.raster().pitch; ++i)
        raster.raster().at(0, y)[i] = 7;
    fill(raster, {1, 1, 10, 10}, {10, 20, 30});
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        for (int byte = 0; byte < bytes_per_pixel(c.layout); ++byte) {
          const int expected = x >= 1 && y >= 1 ? c.bytes[static_cast<std::size_t>(byte)] : 7;
          ASSERT_EQ(raster.byte_at(x, y, byte), expected) << "(" << x << ", " << y << ") byte " << byte;
        }
    EXPECT_EQ(raster.raster().at(0, 1)[raster.raster().pitch - 1], 7) << "the padding was written";
  }
}

TEST(Raster, ACopyIsClippedToBothRastersAndSaysWhatItWrote) {
  const auto from = OwnedRaster::noise(8, 6, PixelLayout::rgb, 1);
  struct Case {
    Rect source;
    int x, y;
    Rect written;
  };
  const Case cases[] = {
      {{0, 0, 8, 6}, 0, 0, {0, 0, 8, 6}},    // all of it
      {{2, 1, 3, 2}, 4, 3, {4, 3, 3, 2}},    // a part, elsewhere
      {{6, 4, 5, 5}, 0, 0, {0, 0, 2, 2}},    // beyond the source's edge
      {{0, 0, 4, 4}, 6, 5, {6, 5, 2, 1}},    // beyond the target's edge
      {{-2, -1, 4, 4}, 1, 1, {3, 2, 2, 3}},  // starting before the source's corner
      {{0, 0, 4, 4}, 8, 0, {8, 0, 0, 0}},    // wholly outside the target
  };
  for (const auto& c : cases) {
    OwnedRaster to(8, 6, PixelLayout::rgb);
    const Rect written = copy(from, c.source, to, c.x, c.y);
    EXPECT_TRUE(written.empty() ? c.written.empty() : written == c.written)
        << written.x << "," << written.y << " " << written.w << "x" << written.h;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inside =
            x >= written.x && x < written.x + written.w && y >= written.y && y < written.y + written.h;
        const int from_x = x - c.x + c.source.x;
        const int from_y = y - c.y + c.source.y;
        for (int byte = 0; byte < 3; ++byte)
          ASSERT_EQ(to.byte_at(x, y, byte), inside ? from.raster().at(from_x, from_y)[byte] : 0)
              << "(" << x << ", " << y << ")";
      }
  }
  OwnedRaster other(8, 6, PixelLayout::bgr);
  EXPECT_THROW((void)copy(from, {0, 0, 1, 1}, other, 0, 0), std::invalid_argument);
}

}  // namespace
}  // namespace quillomat
