/*
 * Clips rectangles, then fills or copies the pixels left, going from row to row through Raster::at
 * so that the pitch may be wider than the pixels. Both writers clip with intersection before they
 * touch memory and write nothing when no pixel remains. Neither blends: alpha is written or copied
 * like the other bytes.
 */
#include "presentation/raster.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace quillomat {
namespace {

// The bytes of one pixel of `colour` in `layout`.
std::array<unsigned char, 4> pixel_bytes(PixelLayout layout, Colour colour) {
  switch (layout) {
    case PixelLayout::rgb:
      // The trailing 0 only pads the array: fill copies three bytes of it for this layout.
      return {colour.r, colour.g, colour.b, 0};
    case PixelLayout::bgr:
      return {colour.b, colour.g, colour.r, 0};
    case PixelLayout::rgba:
      return {colour.r, colour.g, colour.b, 255};
    case PixelLayout::bgra:
      return {colour.b, colour.g, colour.r, 255};
    case PixelLayout::argb:
      return {255, colour.r, colour.g, colour.b};
    case PixelLayout::abgr:
      return {255, colour.b, colour.g, colour.r};
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  throw std::invalid_argument("pixel_bytes: no such layout");
}

}  // namespace

Rect intersection(const Rect& a, const Rect& b) {
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.w, b.x + b.w);
  const int bottom = std::min(a.y + a.h, b.y + b.h);
  // Edges that merely touch share no pixel: x 0, w 4 and x 4, w 3 give left 4 and right 4, so the
  // result is empty.
  if (right <= left || bottom <= top) return {left, top, 0, 0};
  return {left, top, right - left, bottom - top};
}

void fill(const Raster& raster, const Rect& rect, Colour colour) {
  const Rect part = intersection(rect, raster.bounds());
  if (part.empty()) return;
  const auto bytes = pixel_bytes(raster.layout, colour);
  const auto size = static_cast<std::size_t>(bytes_per_pixel(raster.layout));
  unsigned char* const first_row = raster.at(part.x, part.y);
  // Only the first row is built pixel by pixel; the later rows copy it whole.
  for (int x = 0; x < part.w; ++x)
    std::memcpy(first_row + static_cast<std::size_t>(x) * size, bytes.data(), size);
  const auto row_bytes = static_cast<std::size_t>(part.w) * size;
  for (int y = 1; y < part.h; ++y)
    std::memcpy(raster.at(part.x, part.y + y), first_row, row_bytes);
}

Rect copy(const Raster& from, const Rect& source, const Raster& to, int x, int y) {
  if (from.layout != to.layout) throw std::invalid_argument("copy: the rasters differ in layout");
  // The source clipped to `from`, moved to its place in `to`, clipped to `to`, and back again.
  const Rect inside_from = intersection(source, from.bounds());
  // With source.x 2, source.w 5 and x -1, dx is -3: the target spans -1 to 4, is clipped to 0 to
  // 4, and reads from column 0 + 3 = 3.
  const int dx = x - source.x;
  const int dy = y - source.y;
  const Rect target =
      intersection({inside_from.x + dx, inside_from.y + dy, inside_from.w, inside_from.h}, to.bounds());
  if (inside_from.empty() || target.empty()) return {x, y, 0, 0};
  const auto row_bytes =
      static_cast<std::size_t>(target.w) * static_cast<std::size_t>(bytes_per_pixel(to.layout));
  // memcpy needs separate memory, so source and target rows must not overlap when both rasters
  // view the same pixels.
  for (int row = 0; row < target.h; ++row)
    std::memcpy(to.at(target.x, target.y + row), from.at(target.x - dx, target.y - dy + row), row_bytes);
  return target;
}

}  // namespace quillomat
