/*
 * Compares two rasters row by row, widens one run of columns per band to take in each differing
 * row, and turns the runs into rectangles to draw. The results are cached under the frame moved
 * from, in a small set of entries replaced in rotation. Lookups compare frame indices alone, so an
 * index must stand for the same pixels for as long as the cache lives.
 */
#include "presentation/frame_changes.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quillomat {
namespace {

// The first and one past the last byte at which two rows differ, or {n, n} when they are equal.
std::pair<int, int> differing_bytes(const unsigned char* a, const unsigned char* b, int n) {
  int first = 0;
  while (first < n && a[first] == b[first])
    ++first;
  if (first == n) return {n, n};
  int last = n;
  // Needs no bound: the byte at `first` differs, so the scan stops there at the latest.
  while (a[last - 1] == b[last - 1])
    --last;
  return {first, last};
}

}  // namespace

ChangedArea::ChangedArea(const Raster& from, const Raster& to, int width, int height) {
  if (from.layout != to.layout || width < 0 || height < 0 || width > from.width || width > to.width ||
      height > from.height || height > to.height || height > band_height * max_bands)
    throw std::invalid_argument("ChangedArea: rasters do not hold the region in one layout");
  height_ = static_cast<std::int16_t>(height);
  const int pixel_bytes = bytes_per_pixel(from.layout);
  const int row_bytes = width * pixel_bytes;
  for (int row = 0; row < height; ++row) {
    const auto [first, last] = differing_bytes(from.at(0, row), to.at(0, row), row_bytes);
    if (first == last) continue;
    Columns& band = bands_[static_cast<std::size_t>(row / band_height)];
    const auto begin = static_cast<std::int16_t>(first / pixel_bytes);
    // Rounded up so that a partly changed pixel is covered: at 4 bytes a pixel, first 5 and last
    // 10 give columns 1 up to, not including, 3.
    const auto end = static_cast<std::int16_t>((last + pixel_bytes - 1) / pixel_bytes);
    if (band.begin == band.end) {
      band = {begin, end};
    } else {
      band.begin = std::min(band.begin, begin);
      band.end = std::max(band.end, end);
    }
  }
}

int ChangedArea::rects(int dx, int dy, std::array<Rect, max_bands>& out) const {
  int count = 0;
  for (int i = 0; i < max_bands; ++i) {
    const Columns& band = bands_[static_cast<std::size_t>(i)];
    if (band.begin == band.end) continue;
    const int top = i * band_height;
    // The last band may be short: a height of 40 gives rows 0 to 31, then a rectangle of 8 rows.
    out[static_cast<std::size_t>(count++)] = {dx + band.begin, dy + top, band.end - band.begin,
                                              std::min(band_height, height_ - top)};
  }
  return count;
}

FrameChanges::FrameChanges(std::size_t frame_count, int width, int height)
    : sets_(frame_count), width_(width), height_(height) {}

const ChangedArea& FrameChanges::between(std::size_t from, const Raster& from_raster, std::size_t to,
                                         const Raster& to_raster) {
  Set& set = sets_.at(from);
  for (const Entry& entry : set.entries)
    if (entry.to == static_cast<std::int16_t>(to)) return entry.area;
  // The oldest entry is overwritten, so a reference returned earlier holds another area after four
  // more misses for the same `from`.
  Entry& entry = set.entries[set.next_to_replace];
  set.next_to_replace = static_cast<std::uint8_t>((set.next_to_replace + 1) % ways);
  entry.area = ChangedArea(from_raster, to_raster, width_, height_);
  // Set after the comparison, which may throw: the entry then keeps its old index and the area
  // that belongs to it.
  entry.to = static_cast<std::int16_t>(to);
  return entry.area;
}

}  // namespace quillomat
