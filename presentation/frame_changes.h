#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "presentation/frame_size.h"
#include "presentation/raster.h"

namespace quillomat {

// Where two frames differ within a region at their top-left corner, band by band: the region is cut into
// bands of `band_height` rows, and each band keeps the run of columns that holds every pixel it changes.
// Drawing those runs of the second frame over the first gives the second.
class ChangedArea {
 public:
  static constexpr int band_height = 32;
  // Bands enough for a frame's height.
  static constexpr int max_bands = (frame_height + band_height - 1) / band_height;

  // Compares the `width` x `height` pixels at the top-left corner of two rasters of one layout.
  ChangedArea(const Raster& from, const Raster& to, int width, int height);
  ChangedArea() = default;

  // The changed runs as rectangles in frame coordinates, offset by (dx, dy), into `out`; returns how many.
  int rects(int dx, int dy, std::array<Rect, max_bands>& out) const;

 private:
  struct Columns {
    std::int16_t begin = 0;
    std::int16_t end = 0;  // begin == end: nothing changed
  };
  std::array<Columns, max_bands> bands_{};
  std::int16_t height_ = 0;
};

// Remembers the changed area between a frame and the last few frames shown after it, worked out the first
// time each pair is met, so that moving to a neighbouring frame draws only what differs. Nothing is
// allocated after construction.
class FrameChanges {
 public:
  // For frames 0 .. frame_count - 1, comparing their `width` x `height` corner.
  FrameChanges(std::size_t frame_count, int width, int height);

  // The area that differs between frame `from` and frame `to`.
  [[nodiscard]] const ChangedArea& between(std::size_t from, const Raster& from_raster, std::size_t to,
                                           const Raster& to_raster);

 private:
  // A frame meets at most three neighbours in the loop's sequences (the next, the previous, and the frame
  // at the other end of a sequence); one more way leaves room for a jump.
  static constexpr std::size_t ways = 4;
  struct Entry {
    std::int16_t to = -1;
    ChangedArea area;
  };
  struct Set {
    std::array<Entry, ways> entries;
    std::uint8_t next_to_replace = 0;
  };

  std::vector<Set> sets_;
  int width_;
  int height_;
};

}  // namespace quillomat
