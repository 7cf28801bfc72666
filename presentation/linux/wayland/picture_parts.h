#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "presentation/raster.h"

namespace quillomat {

// Parts of the picture, as rectangles: those changed since a buffer was last sent, or still to be sent. A
// part in the same rows as one kept widens that one; beyond `limit` of them they are kept as one rectangle
// around them all, so that nothing is allocated and a picture that changes all over is sent whole.
class PictureParts {
 public:
  static constexpr std::size_t limit = 16;

  void add(const Rect& part);
  void add(std::span<const Rect> parts) {
    for (const Rect& part : parts)
      add(part);
  }
  void clear() { count_ = 0; }

  [[nodiscard]] bool empty() const { return count_ == 0; }
  [[nodiscard]] std::span<const Rect> rects() const { return {rects_.data(), count_}; }

 private:
  std::array<Rect, limit> rects_{};
  std::size_t count_ = 0;
};

}  // namespace quillomat
