#include "presentation/linux/wayland/picture_parts.h"

#include <algorithm>

namespace quillomat {
namespace {

Rect around(const Rect& a, const Rect& b) {
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.w, b.x + b.w);
  const int bottom = std::max(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

bool contains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

void PictureParts::add(const Rect& part) {
  if (part.w <= 0 || part.h <= 0) return;
  for (std::size_t i = 0; i < count_; ++i) {
    if (contains(rects_[i], part)) return;
    // The changes of two frames in a row come as bands of the same rows: one band wide enough for both is
    // copied once, where two would copy what they share twice.
    if (rects_[i].y == part.y && rects_[i].h == part.h) {
      rects_[i] = around(rects_[i], part);
      return;
    }
  }
  if (count_ < limit) {
    rects_[count_++] = part;
    return;
  }
  Rect all = part;
  for (std::size_t i = 0; i < count_; ++i)
    all = around(all, rects_[i]);
  rects_[0] = all;
  count_ = 1;
}

}  // namespace quillomat
