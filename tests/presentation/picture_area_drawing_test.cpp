// Drawing the picture area onto the client: the sunken border, the blank area, and a frame, or a part of
// one, placed unscaled at the inner corner.
#include "presentation/picture_area_drawing.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "presentation/frame_decoder.h"
#include "presentation/frame_store.h"
#include "presentation/picture_area.h"
#include "tests/presentation/owned_raster.h"

namespace quillomat {
namespace {

// The client in the desktop's usual layout: blue, green, red, alpha.
OwnedRaster make_client() {
  // The bytes start at zero, alpha included, so a pixel that drawing misses shows up as not
  // opaque.
  return OwnedRaster(picture_area::client_width, picture_area::client_height, PixelLayout::bgra);
}

// Each component must lie in 0 to 255, or it would spill into its neighbour: 212, 208, 200 give
// 0xD4D0C8.
std::uint32_t rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b);
}

// The colour at (x, y) as 0xRRGGBB.
std::uint32_t pixel(const Raster& raster, int x, int y) {
  // The offsets are those of bgra, so this reads correct colours from a raster in that layout and
  // no other with a different byte order.
  const unsigned char* p = raster.at(x, y);
  return rgb(p[2], p[1], p[0]);
}

// A frame whose every pixel tells where it is: red and green the low bits of column and row, blue their
// high bits.
std::uint32_t frame_pixel(int c, int r) {
  // Column 300, row 260 gives red 44, green 4 and blue 1 | 1 << 4 = 17. The column's high bits
  // stay in the low half of blue, so the two do not mix in a frame of 512 x 384.
  return rgb(c & 0xFF, r & 0xFF, (c >> 8) | (r >> 8) << 4);
}
OwnedRaster position_coded_frame() {
  OwnedRaster frame(frame_width, frame_height, PixelLayout::bgra);
  for (int r = 0; r < frame_height; ++r)
    for (int c = 0; c < frame_width; ++c) {
      const std::uint32_t value = frame_pixel(c, r);
      // The cast keeps the lowest byte, which is blue, and the shifts below bring down green and
      // then red.
      frame.byte_at(c, r, 0) = static_cast<unsigned char>(value);
      frame.byte_at(c, r, 1) = static_cast<unsigned char>(value >> 8);
      frame.byte_at(c, r, 2) = static_cast<unsigned char>(value >> 16);
      frame.byte_at(c, r, 3) = 255;
    }
  return frame;
}

const std::uint32_t shadow = rgb(128, 128, 128);
const std::uint32_t dark_shadow = rgb(64, 64, 64);
const std::uint32_t light = rgb(212, 208, 200);
const std::uint32_t highlight = rgb(255, 255, 255);
// Equal to light, so the inner right edge cannot be told from the blank area by colour.
const std::uint32_t background = rgb(212, 208, 200);

TEST(PictureArea, HasASunkenTwoPixelBorderAroundABlankInnerAreaBeforeAnyFrame) {
  const auto client = make_client();
  draw_picture_area(client, nullptr);
  struct Case {
    int x, y;
    std::uint32_t colour;
  };
  // The border has no bottom edge: the sides run down to row 383. At the top right, column 511 is
  // highlight from row 0 on, while the shadow ends at column 510.
  const Case cases[] = {
      {0, 0, shadow},      {0, 383, shadow},       {200, 0, shadow},       {510, 0, shadow},
      {1, 1, dark_shadow}, {1, 383, dark_shadow},  {200, 1, dark_shadow},  {509, 1, dark_shadow},
      {511, 0, highlight}, {511, 383, highlight},  {510, 1, light},        {510, 383, light},
      {2, 2, background},  {509, 383, background}, {256, 200, background},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pixel(client, c.x, c.y), c.colour) << "(" << c.x << ", " << c.y << ")";
  for (int y = 0; y < 384; ++y)
    for (int x = 0; x < 512; ++x) {
      if (x >= 2 && x < 510 && y >= 2) {
        ASSERT_EQ(pixel(client, x, y), background) << "(" << x << ", " << y << ")";
      }
      ASSERT_EQ(client.raster().at(x, y)[3], 255) << "(" << x << ", " << y << ") is not opaque";
    }
}

TEST(PictureArea, ShowsAFrameUnscaledAtTheInnerCornerAndLeavesTheBorder) {
  const auto coded = position_coded_frame();
  const FramePicture frame(coded.raster());
  for (const bool whole_area : {false, true}) {
    SCOPED_TRACE(whole_area ? "repainting the whole area" : "drawing the frame alone");
    const auto client = make_client();
    draw_picture_area(client, nullptr);
    // A deep copy with its own pixels, so it keeps the blank state while the client is drawn on.
    const auto blank = client;
    if (whole_area) {
      draw_picture_area(client, &frame);
    } else {
      draw_frame(client, frame);
    }
    for (int y = 0; y < picture_area::client_height; ++y) {
      for (int x = 0; x < picture_area::client_width; ++x) {
        // The inner area is 508 x 382, smaller than the frame, so the frame's last four columns
        // and last two rows are cut off.
        const bool inner = x >= 2 && x <= 509 && y >= 2;
        const std::uint32_t expected = inner ? frame_pixel(x - 2, y - 2) : pixel(blank, x, y);
        ASSERT_EQ(pixel(client, x, y), expected) << "(" << x << ", " << y << ")";
      }
    }
  }
}

TEST(PictureArea, DrawsAPartOfAFrameAtItsPlaceClippedToWhatTheClientShows) {
  const auto coded = position_coded_frame();
  const FramePicture frame(coded.raster());
  const auto client = make_client();
  struct Case {
    Rect source, target;
  };
  // Targets are sources moved by (2, 2) and clipped to the inner area. From column 500, 20 wide,
  // columns 500 to 507 remain, so 8; from row 370, rows 370 to 381, so 12. A source starting at
  // column 508 shows nothing.
  const Case cases[] = {
      {{0, 0, 10, 10}, {2, 2, 10, 10}},        {{500, 370, 20, 20}, {502, 372, 8, 12}},
      {{100, 381, 50, 32}, {102, 383, 50, 1}}, {{508, 0, 4, 10}, {2, 2, 0, 0}},
      {{-5, -5, 10, 10}, {2, 2, 5, 5}},
  };
  for (const auto& c : cases) {
    const Rect drawn = draw_frame_part(client, frame, c.source);
    // Two empty rectangles count as equal wherever they lie, since the position of nothing does
    // not matter.
    EXPECT_TRUE(drawn.empty() ? c.target.empty() : drawn == c.target)
        << drawn.x << "," << drawn.y << " " << drawn.w << "x" << drawn.h;
    for (int y = drawn.y; y < drawn.y + drawn.h; ++y)
      for (int x = drawn.x; x < drawn.x + drawn.w; ++x)
        ASSERT_EQ(pixel(client, x, y), frame_pixel(x - 2, y - 2)) << "(" << x << ", " << y << ")";
  }
}

}  // namespace
}  // namespace quillomat
