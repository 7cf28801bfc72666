// Drawing only what changed between two frames: the changed area of a pair, and the cache of pairs.
#include "presentation/frame_changes.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "presentation/picture_area.h"
#include "tests/presentation/owned_raster.h"

namespace quillomat {
namespace {

// The rasters are larger than the region shown: four columns and two rows lie beyond it, which
// lets the tests change pixels that must be ignored.
constexpr int width = 512;
constexpr int height = 384;
constexpr int visible_width = picture_area::visible_inner_area.w;   // 508
constexpr int visible_height = picture_area::visible_inner_area.h;  // 382

// Noise makes neighbouring pixels differ, so a rectangle copied from the wrong place shows up; in
// a flat picture it could pass unnoticed.
OwnedRaster noise(PixelLayout layout, unsigned seed) {
  return OwnedRaster::noise(width, height, layout, seed);
}

struct Change {
  // byte picks one byte inside the pixel, 0 to 3 for four-byte layouts and 0 to 2 for three-byte
  // ones.
  int x, y, byte;
};

// Checks the area by using it: the rectangles are copied from the new frame onto a copy of the old
// one, and the result must equal the new frame. The size limit is needed besides, since an area
// covering everything would pass that check too.
TEST(ChangedArea, ItsRectanglesOfTheNewFrameDrawnOverTheOldGiveTheNewOne) {
  struct Case {
    const char* what;
    PixelLayout layout;
    std::vector<Change> changes;
    // At most one for each band of 32 rows. The 382 visible rows make twelve bands, the last with
    // only 30 rows, hence the limit of 30 for a change in the last visible pixel.
    int rects;      // how many rectangles the area has
    // One rectangle spans all changes of its band: x = 10 and x = 400 give a width of 391, times
    // 32 rows.
    int most_area;  // at most this many pixels in them
  };
  const Case cases[] = {
      {"nothing", PixelLayout::bgra, {}, 0, 0},
      {"the first pixel", PixelLayout::bgra, {{0, 0, 0}}, 1, 32},
      {"the last visible pixel", PixelLayout::bgra, {{507, 381, 2}}, 1, 30},
      {"beyond the visible corner", PixelLayout::bgra, {{508, 10, 0}, {10, 382, 1}, {511, 383, 3}}, 0, 0},
      {"the rows either side of a band edge", PixelLayout::bgra, {{100, 31, 1}, {300, 32, 1}}, 2, 64},
      {"two pixels in one band", PixelLayout::bgra, {{10, 40, 0}, {400, 50, 0}}, 1, 391 * 32},
      {"a pixel in every band",
       PixelLayout::rgba,
       {{5, 0, 0},
        {5, 40, 0},
        {5, 70, 0},
        {5, 100, 0},
        {5, 130, 0},
        {5, 170, 0},
        {5, 200, 0},
        {5, 230, 0},
        {5, 260, 0},
        {5, 300, 0},
        {5, 330, 0},
        {5, 381, 0}},
       12,
       12 * 32},
      {"the last byte of a three-byte pixel", PixelLayout::rgb, {{200, 100, 2}}, 1, 32},
      {"the first byte of a three-byte pixel", PixelLayout::rgb, {{201, 100, 0}}, 1, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto from = noise(c.layout, 1);
    auto to = from;
    // The XOR value is not zero, so the byte is sure to change whatever the noise put there.
    for (const auto& change : c.changes)
      to.byte_at(change.x, change.y, change.byte) ^= 0x5A;

    const ChangedArea area(from, to, visible_width, visible_height);
    std::array<Rect, ChangedArea::max_bands> rects;
    const int count = area.rects(0, 0, rects);
    EXPECT_EQ(count, c.rects);
    int pixels = 0;
    auto canvas = from;
    for (int i = 0; i < count; ++i) {
      pixels += rects[i].w * rects[i].h;
      (void)copy(to, rects[i], canvas, rects[i].x, rects[i].y);
    }
    EXPECT_LE(pixels, c.most_area);
    // Only the visible corner is compared, because changes beyond it are deliberately left
    // undrawn.
    EXPECT_TRUE(same_corner(canvas, to, visible_width, visible_height));
  }
}

TEST(ChangedArea, OfScatteredChangesStillRebuildsTheNewFrame) {
  // The fixed seed makes the rounds repeat, so a failing one can be run again.
  std::mt19937 random(7);
  const auto from = noise(PixelLayout::bgra, 2);
  for (int round = 0; round < 20; ++round) {
    auto to = from;
    const int changes = static_cast<int>(random() % 40);
    // Positions range over the whole raster, hidden edge included, and may repeat. A byte flipped
    // twice is back to its old value, which does no harm as the area is taken from the finished
    // frames.
    for (int i = 0; i < changes; ++i)
      to.byte_at(static_cast<int>(random() % width), static_cast<int>(random() % height),
                 static_cast<int>(random() % 4)) ^= 0xFF;
    const ChangedArea area(from, to, visible_width, visible_height);
    std::array<Rect, ChangedArea::max_bands> rects;
    const int count = area.rects(2, 2, rects);
    auto canvas = from;
    for (int i = 0; i < count; ++i) {
      // The rectangles were asked for with an offset of 2, 2, as positions on the target; taking
      // it off gives the place in the raster.
      const Rect source{rects[i].x - 2, rects[i].y - 2, rects[i].w, rects[i].h};
      (void)copy(to, source, canvas, source.x, source.y);
    }
    ASSERT_TRUE(same_corner(canvas, to, visible_width, visible_height)) << "round " << round;
  }
}

TEST(ChangedArea, RefusesRastersThatDoNotHoldTheRegionInOneLayout) {
  const auto bgra = noise(PixelLayout::bgra, 3);
  const auto rgb = noise(PixelLayout::rgb, 3);
  EXPECT_THROW(ChangedArea(bgra, rgb, visible_width, visible_height), std::invalid_argument);
  EXPECT_THROW(ChangedArea(bgra, bgra, width + 1, visible_height), std::invalid_argument);
  EXPECT_THROW(ChangedArea(bgra, bgra, visible_width, height + 1), std::invalid_argument);
}

// Compares the cached answer with an area computed afresh for each pair. The second pass asks
// again for pairs whose place may have been taken since, so a stale entry would be caught.
TEST(FrameChanges, GivesEachPairItsOwnAreaAlsoWhenAFrameMeetsMoreNeighboursThanItKeeps) {
  constexpr int frames = 8;
  std::vector<OwnedRaster> rasters;
  const auto base = noise(PixelLayout::bgra, 4);
  rasters.reserve(frames);
  for (int i = 0; i < frames; ++i) {
    rasters.push_back(base);
    // The rows are 45 apart, so the eight pixels fall into eight different bands and no two
    // partners of frame 0 have the same area.
    rasters.back().byte_at(10 + 60 * i, 5 + 45 * i, 1) ^= 0xFF;  // each frame its own changed pixel
  }
  FrameChanges changes(frames, visible_width, visible_height);
  // Frame 0 meets every other frame twice over, more partners than it remembers.
  for (int pass = 0; pass < 2; ++pass) {
    for (int to = 0; to < frames; ++to) {
      SCOPED_TRACE("pass " + std::to_string(pass) + ", 0 to " + std::to_string(to));
      const ChangedArea expected(rasters[0], rasters[to], visible_width, visible_height);
      // The reference is used up within this round, before the next call to between can replace
      // the entry behind it.
      const ChangedArea& got = changes.between(0, rasters[0], to, rasters[to]);
      std::array<Rect, ChangedArea::max_bands> want_rects, got_rects;
      const int want_count = expected.rects(0, 0, want_rects);
      // Must hold before the loop, which reads want_count entries of both arrays.
      ASSERT_EQ(got.rects(0, 0, got_rects), want_count);
      for (int i = 0; i < want_count; ++i)
        EXPECT_EQ(got_rects[i], want_rects[i]);
    }
  }
}

}  // namespace
}  // namespace quillomat
