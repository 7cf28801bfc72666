// SDL's pixel formats as the program's layouts: for each format, a colour SDL writes into a surface of that
// format holds, byte for byte, what the program's own fill writes in the layout the format is taken for; a
// format taken for none is one whose bytes no layout writes.
#include "presentation/desktop/sdl_pixel_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "presentation/desktop/sdl_handles.h"
#include "presentation/raster.h"
#include "tests/presentation/owned_raster.h"

namespace quillomat {
namespace {

constexpr int width = 3;
constexpr int height = 2;
constexpr Colour colour{0x12, 0x9A, 0xE7};
constexpr PixelLayout every_layout[] = {PixelLayout::rgb,  PixelLayout::bgr,  PixelLayout::rgba,
                                        PixelLayout::bgra, PixelLayout::argb, PixelLayout::abgr};

// A surface of `format` filled with the colour by SDL itself.
SurfaceHandle filled_by_sdl(Uint32 format) {
  SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format));
  if (!surface) {
    ADD_FAILURE() << "SDL_CreateRGBSurfaceWithFormat: " << SDL_GetError();
    return surface;
  }
  if (SDL_FillRect(surface.get(), nullptr, SDL_MapRGB(surface->format, colour.r, colour.g, colour.b)) != 0)
    ADD_FAILURE() << "SDL_FillRect: " << SDL_GetError();
  return surface;
}

// Which bytes of a pixel of the format carry a channel (colour or alpha): SDL leaves the others alone, the
// program writes 255 there.
std::vector<bool> significant_bytes(const SDL_PixelFormat& format) {
  const int bytes = format.BytesPerPixel;
  std::vector<bool> significant(static_cast<std::size_t>(bytes));
  if (bytes == 3) {
    significant.assign(3, true);
    return significant;
  }
  const Uint32 masks = format.Rmask | format.Gmask | format.Bmask | format.Amask;
  unsigned char in_memory[4];
  std::memcpy(in_memory, &masks, sizeof in_memory);
  for (int i = 0; i < bytes; ++i)
    significant[static_cast<std::size_t>(i)] = in_memory[i] != 0;
  return significant;
}

// Whether every pixel of the surface holds, in each byte SDL wrote, what the program's fill writes in
// `layout`; reports the first byte that differs.
testing::AssertionResult same_bytes(const SDL_Surface& surface, PixelLayout layout) {
  if (surface.format->BytesPerPixel != bytes_per_pixel(layout))
    return testing::AssertionFailure()
           << +surface.format->BytesPerPixel << " bytes a pixel, not " << bytes_per_pixel(layout);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(surface.pitch) * height);
  const Raster raster{pixels.data(), width, height, surface.pitch, layout};
  fill(raster, raster.bounds(), colour);
  const std::vector<bool> significant = significant_bytes(*surface.format);
  const auto* sdl = static_cast<const unsigned char*>(surface.pixels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int byte = 0; byte < bytes_per_pixel(layout); ++byte) {
        if (!significant[static_cast<std::size_t>(byte)]) continue;
        const unsigned char ours = raster.at(x, y)[byte];
        const unsigned char sdls = sdl[y * surface.pitch + x * bytes_per_pixel(layout) + byte];
        if (ours != sdls)
          return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") byte " << byte
                                             << ": SDL wrote " << +sdls << ", the program " << +ours;
      }
  return testing::AssertionSuccess();
}

TEST(SdlPixelLayout, EachFormatIsTheLayoutWhoseBytesSdlWritesOrNone) {
  struct Case {
    const char* what;
    Uint32 format;
    // The layout on a little-endian machine and on a big-endian one.
    std::optional<PixelLayout> little, big;
  };
  const Case cases[] = {
      {"XRGB8888", SDL_PIXELFORMAT_XRGB8888, PixelLayout::bgra, PixelLayout::argb},
      {"ARGB8888", SDL_PIXELFORMAT_ARGB8888, PixelLayout::bgra, PixelLayout::argb},
      {"XBGR8888", SDL_PIXELFORMAT_XBGR8888, PixelLayout::rgba, PixelLayout::abgr},
      {"ABGR8888", SDL_PIXELFORMAT_ABGR8888, PixelLayout::rgba, PixelLayout::abgr},
      {"RGBX8888", SDL_PIXELFORMAT_RGBX8888, PixelLayout::abgr, PixelLayout::rgba},
      {"RGBA8888", SDL_PIXELFORMAT_RGBA8888, PixelLayout::abgr, PixelLayout::rgba},
      {"BGRX8888", SDL_PIXELFORMAT_BGRX8888, PixelLayout::argb, PixelLayout::bgra},
      {"BGRA8888", SDL_PIXELFORMAT_BGRA8888, PixelLayout::argb, PixelLayout::bgra},
      {"RGB24", SDL_PIXELFORMAT_RGB24, PixelLayout::rgb, PixelLayout::rgb},
      {"BGR24", SDL_PIXELFORMAT_BGR24, PixelLayout::bgr, PixelLayout::bgr},
      {"ARGB2101010: ten bits a colour", SDL_PIXELFORMAT_ARGB2101010, std::nullopt, std::nullopt},
      {"RGB565: two bytes a pixel", SDL_PIXELFORMAT_RGB565, std::nullopt, std::nullopt},
      {"RGB332: one byte a pixel", SDL_PIXELFORMAT_RGB332, std::nullopt, std::nullopt},
      {"INDEX8: a palette", SDL_PIXELFORMAT_INDEX8, std::nullopt, std::nullopt},
      {"YV12: planes of YUV", SDL_PIXELFORMAT_YV12, std::nullopt, std::nullopt},
  };
  constexpr bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<PixelLayout> expected = little ? c.little : c.big;
    const std::optional<PixelLayout> layout = layout_of_sdl_format(c.format);
    EXPECT_EQ(layout, expected);
    if (layout) {
      const SurfaceHandle surface = filled_by_sdl(c.format);
      ASSERT_TRUE(surface);
      EXPECT_TRUE(same_bytes(*surface, *layout));
    } else if (!SDL_ISPIXELFORMAT_FOURCC(c.format) && SDL_BYTESPERPIXEL(c.format) >= 3) {
      const SurfaceHandle surface = filled_by_sdl(c.format);
      ASSERT_TRUE(surface);
      for (const PixelLayout other : every_layout) {
        if (bytes_per_pixel(other) != static_cast<int>(SDL_BYTESPERPIXEL(c.format))) continue;
        EXPECT_FALSE(same_bytes(*surface, other)) << testing::PrintToString(other) << " writes them";
      }
    }
  }
}

}  // namespace
}  // namespace quillomat
