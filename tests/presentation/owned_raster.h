#pragma once

// Pictures of the tests' own in the program's raster form: filled with noise or a colour, copied, compared.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <vector>

#include "presentation/raster.h"

namespace quillomat {

// A raster that owns its pixels: `width` x `height` in `layout`, rows without padding unless `padding`
// bytes are asked for at the end of each.
class OwnedRaster {
 public:
  OwnedRaster(int width, int height, PixelLayout layout, int padding = 0)
      : pitch_(width * bytes_per_pixel(layout) + padding),
        bytes_(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height)),
        raster_{bytes_.data(), width, height, pitch_, layout} {}
  OwnedRaster(const OwnedRaster& other)
      : pitch_(other.pitch_),
        bytes_(other.bytes_),
        raster_{bytes_.data(), other.raster_.width, other.raster_.height, pitch_, other.raster_.layout} {}
  OwnedRaster& operator=(const OwnedRaster&) = delete;

  // Every byte random, from `seed`.
  static OwnedRaster noise(int width, int height, PixelLayout layout, unsigned seed) {
    OwnedRaster raster(width, height, layout);
    std::mt19937 random(seed);
    for (auto& byte : raster.bytes_)
      byte = static_cast<unsigned char>(random());
    return raster;
  }

  [[nodiscard]] const Raster& raster() const { return raster_; }
  operator const Raster&() const { return raster_; }  // NOLINT: a raster wherever one is taken
  [[nodiscard]] unsigned char& byte_at(int x, int y, int byte) { return raster_.at(x, y)[byte]; }

 private:
  int pitch_;
  std::vector<unsigned char> bytes_;
  Raster raster_;
};

// Whether the `width` x `height` corner of two rasters holds the same bytes; reports the first row that
// differs.
inline testing::AssertionResult same_corner(const Raster& a, const Raster& b, int width, int height) {
  const auto row_bytes = static_cast<std::size_t>(width * bytes_per_pixel(a.layout));
  for (int y = 0; y < height; ++y)
    if (std::memcmp(a.at(0, y), b.at(0, y), row_bytes) != 0)
      return testing::AssertionFailure() << "row " << y << " differs";
  return testing::AssertionSuccess();
}

// A layout as a failure names it.
inline void PrintTo(PixelLayout layout, std::ostream* out) {
  constexpr const char* names[] = {"rgb", "bgr", "rgba", "bgra", "argb", "abgr"};
  *out << names[static_cast<int>(layout)];
}

// A rectangle as a failure names it: its corner and its size.
inline void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "(" << rect.x << ", " << rect.y << ") " << rect.w << " x " << rect.h;
}

}  // namespace quillomat
