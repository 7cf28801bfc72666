#pragma once

#include <cstddef>
#include <cstdint>

namespace quillomat {

// A rectangle of pixels: its top-left corner and its size.
struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  [[nodiscard]] bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const Rect&) const = default;
};

// The pixels two rectangles share; empty when they share none.
[[nodiscard]] Rect intersection(const Rect& a, const Rect& b);

// The order of a pixel's bytes in memory, first byte first. In a pixel of four bytes the fourth colour-less
// byte is alpha, always 255: every picture of the program is opaque.
enum class PixelLayout : std::uint8_t { rgb, bgr, rgba, bgra, argb, abgr };

[[nodiscard]] constexpr int bytes_per_pixel(PixelLayout layout) {
  return layout == PixelLayout::rgb || layout == PixelLayout::bgr ? 3 : 4;
}

struct Colour {
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
};

// A picture in memory, seen rather than owned: `height` rows of `width` pixels in `layout`, each row `pitch`
// bytes after the one before.
struct Raster {
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  PixelLayout layout = PixelLayout::bgra;

  [[nodiscard]] Rect bounds() const { return {0, 0, width, height}; }
  [[nodiscard]] unsigned char* at(int x, int y) const {
    return pixels + static_cast<std::ptrdiff_t>(y) * pitch +
           static_cast<std::ptrdiff_t>(x) * bytes_per_pixel(layout);
  }
};

// Fills `rect`, clipped to the raster, with `colour`.
void fill(const Raster& raster, const Rect& rect, Colour colour);

// Copies the part `source` of `from` to `to`, its corner at (`x`, `y`), clipped to both rasters; returns the
// part of `to` written (empty when nothing was). Both rasters have one layout: a copy converts nothing.
Rect copy(const Raster& from, const Rect& source, const Raster& to, int x, int y);

}  // namespace quillomat
