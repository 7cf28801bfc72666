// Drawing only what changed between two frames: the changed area of a pair, the cache of pairs, and the
// partial drawing into the picture area.
#include "presentation/frame_changes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "presentation/frame_memory.h"
#include "presentation/frame_store.h"
#include "presentation/picture_area.h"
#include "presentation/picture_area_drawing.h"
#include "presentation/sdl_handles.h"

namespace quillomat {
namespace {

constexpr int width = 512;
constexpr int height = 384;
constexpr int visible_width = picture_area::visible_inner_area.w;   // 508
constexpr int visible_height = picture_area::visible_inner_area.h;  // 382

SurfaceHandle noise_surface(Uint32 format, unsigned seed) {
  SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format));
  if (!surface) throw std::runtime_error(SDL_GetError());
  std::mt19937 random(seed);
  auto* bytes = static_cast<Uint8*>(surface->pixels);
  for (int i = 0; i < surface->pitch * height; ++i)
    bytes[i] = static_cast<Uint8>(random());
  if (SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_NONE) != 0)
    throw std::runtime_error(SDL_GetError());
  return surface;
}

SurfaceHandle copy_of(const SDL_Surface& surface) {
  SurfaceHandle copy(SDL_ConvertSurface(const_cast<SDL_Surface*>(&surface), surface.format, 0));
  if (!copy) throw std::runtime_error(SDL_GetError());
  return copy;
}

Uint8* byte_at(SDL_Surface& surface, int x, int y, int byte) {
  return static_cast<Uint8*>(surface.pixels) + y * surface.pitch + x * surface.format->BytesPerPixel + byte;
}

// Whether the region at the corner of two surfaces holds the same bytes; reports the first row that differs.
testing::AssertionResult same_region(const SDL_Surface& a, const SDL_Surface& b) {
  const int row_bytes = visible_width * a.format->BytesPerPixel;
  for (int y = 0; y < visible_height; ++y)
    if (std::memcmp(static_cast<const Uint8*>(a.pixels) + y * a.pitch,
                    static_cast<const Uint8*>(b.pixels) + y * b.pitch,
                    static_cast<std::size_t>(row_bytes)) != 0)
      return testing::AssertionFailure() << "row " << y << " differs";
  return testing::AssertionSuccess();
}

struct Change {
  int x, y, byte;
};

TEST(ChangedArea, ItsRectanglesOfTheNewFrameDrawnOverTheOldGiveTheNewOne) {
  struct Case {
    const char* what;
    Uint32 format;
    std::vector<Change> changes;
    int rects;      // how many rectangles the area has
    int most_area;  // at most this many pixels in them
  };
  const Case cases[] = {
      {"nothing", SDL_PIXELFORMAT_XRGB8888, {}, 0, 0},
      {"the first pixel", SDL_PIXELFORMAT_XRGB8888, {{0, 0, 0}}, 1, 32},
      {"the last visible pixel", SDL_PIXELFORMAT_XRGB8888, {{507, 381, 2}}, 1, 30},
      {"beyond the visible corner",
       SDL_PIXELFORMAT_XRGB8888,
       {{508, 10, 0}, {10, 382, 1}, {511, 383, 3}},
       0,
       0},
      {"the rows either side of a band edge", SDL_PIXELFORMAT_XRGB8888, {{100, 31, 1}, {300, 32, 1}}, 2, 64},
      {"two pixels in one band", SDL_PIXELFORMAT_XRGB8888, {{10, 40, 0}, {400, 50, 0}}, 1, 391 * 32},
      {"a pixel in every band",
       SDL_PIXELFORMAT_XRGB8888,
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
      {"the last byte of a three-byte pixel", SDL_PIXELFORMAT_RGB24, {{200, 100, 2}}, 1, 32},
      {"the first byte of a three-byte pixel", SDL_PIXELFORMAT_RGB24, {{201, 100, 0}}, 1, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto from = noise_surface(c.format, 1);
    auto to = copy_of(*from);
    for (const auto& change : c.changes)
      *byte_at(*to, change.x, change.y, change.byte) ^= 0x5A;

    const ChangedArea area(*from, *to, visible_width, visible_height);
    std::array<SDL_Rect, ChangedArea::max_bands> rects;
    const int count = area.rects(0, 0, rects);
    EXPECT_EQ(count, c.rects);
    int pixels = 0;
    auto canvas = copy_of(*from);
    for (int i = 0; i < count; ++i) {
      pixels += rects[i].w * rects[i].h;
      SDL_Rect target = rects[i];
      ASSERT_EQ(SDL_BlitSurface(to.get(), &rects[i], canvas.get(), &target), 0);
    }
    EXPECT_LE(pixels, c.most_area);
    EXPECT_TRUE(same_region(*canvas, *to));
  }
}

TEST(ChangedArea, OfScatteredChangesStillRebuildsTheNewFrame) {
  std::mt19937 random(7);
  const auto from = noise_surface(SDL_PIXELFORMAT_XRGB8888, 2);
  for (int round = 0; round < 20; ++round) {
    auto to = copy_of(*from);
    const int changes = static_cast<int>(random() % 40);
    for (int i = 0; i < changes; ++i)
      *byte_at(*to, static_cast<int>(random() % width), static_cast<int>(random() % height),
               static_cast<int>(random() % 4)) ^= 0xFF;
    const ChangedArea area(*from, *to, visible_width, visible_height);
    std::array<SDL_Rect, ChangedArea::max_bands> rects;
    const int count = area.rects(2, 2, rects);
    auto canvas = copy_of(*from);
    for (int i = 0; i < count; ++i) {
      SDL_Rect source{rects[i].x - 2, rects[i].y - 2, rects[i].w, rects[i].h};
      SDL_Rect target = source;
      ASSERT_EQ(SDL_BlitSurface(to.get(), &source, canvas.get(), &target), 0);
    }
    ASSERT_TRUE(same_region(*canvas, *to)) << "round " << round;
  }
}

TEST(ChangedArea, RefusesSurfacesThatDoNotHoldTheRegionInOneFormat) {
  const auto xrgb = noise_surface(SDL_PIXELFORMAT_XRGB8888, 3);
  const auto rgb = noise_surface(SDL_PIXELFORMAT_RGB24, 3);
  EXPECT_THROW(ChangedArea(*xrgb, *rgb, visible_width, visible_height), std::invalid_argument);
  EXPECT_THROW(ChangedArea(*xrgb, *xrgb, width + 1, visible_height), std::invalid_argument);
  EXPECT_THROW(ChangedArea(*xrgb, *xrgb, visible_width, height + 1), std::invalid_argument);
}

TEST(FrameChanges, GivesEachPairItsOwnAreaAlsoWhenAFrameMeetsMoreNeighboursThanItKeeps) {
  constexpr int frames = 8;
  std::vector<SurfaceHandle> surfaces;
  const auto base = noise_surface(SDL_PIXELFORMAT_XRGB8888, 4);
  for (int i = 0; i < frames; ++i) {
    surfaces.push_back(copy_of(*base));
    *byte_at(*surfaces.back(), 10 + 60 * i, 5 + 45 * i, 1) ^= 0xFF;  // each frame its own changed pixel
  }
  FrameChanges changes(frames, visible_width, visible_height);
  // Frame 0 meets every other frame twice over, more partners than it remembers.
  for (int pass = 0; pass < 2; ++pass) {
    for (int to = 0; to < frames; ++to) {
      SCOPED_TRACE("pass " + std::to_string(pass) + ", 0 to " + std::to_string(to));
      const ChangedArea expected(*surfaces[0], *surfaces[to], visible_width, visible_height);
      const ChangedArea& got = changes.between(0, *surfaces[0], to, *surfaces[to]);
      std::array<SDL_Rect, ChangedArea::max_bands> want_rects, got_rects;
      const int want_count = expected.rects(0, 0, want_rects);
      ASSERT_EQ(got.rects(0, 0, got_rects), want_count);
      for (int i = 0; i < want_count; ++i)
        EXPECT_TRUE(SDL_RectEquals(&got_rects[i], &want_rects[i]));
    }
  }
}

TEST(PictureArea, DrawsAPartOfAFrameAtItsPlaceClippedToWhatTheClientShows) {
  const FramePicture frame(noise_surface(SDL_PIXELFORMAT_XRGB8888, 5));
  SurfaceHandle client(SDL_CreateRGBSurfaceWithFormat(
      0, picture_area::client_width, picture_area::client_height, 32, SDL_PIXELFORMAT_XRGB8888));
  ASSERT_TRUE(client);
  struct Case {
    SDL_Rect source, target;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {2, 2, 10, 10}},
      {{500, 370, 20, 20}, {502, 372, 8, 12}},
      {{100, 381, 50, 32}, {102, 383, 50, 1}},
      {{508, 0, 4, 10}, {2, 2, 0, 0}},
  };
  for (const auto& c : cases) {
    const SDL_Rect drawn = draw_frame_part(*client, frame, c.source);
    EXPECT_TRUE(drawn.w == 0 ? c.target.w == 0 : SDL_RectEquals(&drawn, &c.target) == SDL_TRUE)
        << drawn.x << "," << drawn.y << " " << drawn.w << "x" << drawn.h;
    for (int y = drawn.y; y < drawn.y + drawn.h; ++y)
      for (int x = drawn.x; x < drawn.x + drawn.w; ++x)
        ASSERT_EQ(std::memcmp(byte_at(*client, x, y, 0), byte_at(frame.surface(), x - 2, y - 2, 0), 3), 0);
  }
}

TEST(FrameMemory, HoldsEachFrameApartOnAHugePageBoundary) {
  constexpr std::size_t frame_bytes = 512 * 384 * 4;
  const FrameMemory memory(48, frame_bytes);
  const auto first = memory.frame(0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first.data()) % (std::size_t{2} << 20), 0u);
  for (std::size_t i = 0; i < 48; ++i) {
    const auto frame = memory.frame(i);
    ASSERT_EQ(frame.size(), frame_bytes);
    ASSERT_EQ(frame.data(), first.data() + i * frame_bytes);
    frame.back() = static_cast<unsigned char>(i);  // every byte of it can be written
  }
  EXPECT_THROW((void)memory.frame(48), std::out_of_range);
}

TEST(FrameStore, KnowsTheIndexOfItsOwnFramesOnly) {
  std::vector<FramePicture> pictures;
  for (unsigned i = 0; i < 3; ++i)
    pictures.emplace_back(noise_surface(SDL_PIXELFORMAT_XRGB8888, i));
  const FrameStore store(FrameMemory(), std::move(pictures));
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(store.index_of(store.at(i)), i);
  const FramePicture stranger(noise_surface(SDL_PIXELFORMAT_XRGB8888, 9));
  EXPECT_THROW((void)store.index_of(stranger), std::out_of_range);
}

}  // namespace
}  // namespace quillomat
