#pragma once

#include "presentation/frame_size.h"
#include "presentation/raster.h"

namespace quillomat::picture_area {

// The window's client area is exactly one frame.
inline constexpr int client_width = frame_width;
inline constexpr int client_height = frame_height;

// The picture area sits at the client's top-left corner, laid out 512 x 768 pixels, so the client clips its
// lower half. A sunken border of 2 pixels surrounds its inner area.
inline constexpr int width = 512;
inline constexpr int height = 768;
inline constexpr int border = 2;
inline constexpr int inner_width = width - 2 * border;    // 508
inline constexpr int inner_height = height - 2 * border;  // 764

// The part of the inner area the client shows: frame columns 0 .. 507 and rows 0 .. 381.
inline constexpr Rect visible_inner_area{border, border, inner_width, client_height - border};

// The area's own scale: 512 units across and 384 down its inner area.
inline constexpr float units_across = 512.0f;
inline constexpr float units_down = 384.0f;

// Whether a client pixel lies on the picture area (border included) where the client shows it.
[[nodiscard]] constexpr bool contains(int x, int y) {
  return x >= 0 && x < width && y >= 0 && y < height && x < client_width && y < client_height;
}

// Whether a client pixel lies on the inner area where the client shows it.
[[nodiscard]] constexpr bool inner_contains(int x, int y) {
  return x >= border && x < border + inner_width && y >= border && y < border + inner_height &&
         y < client_height;
}

// A client pixel in the area's units, in single precision: the offset from the inner corner times the units,
// divided by the pixels, each step rounded to float.
[[nodiscard]] constexpr float unit_x(int x) {
  return static_cast<float>(x - border) * units_across / static_cast<float>(inner_width);
}
[[nodiscard]] constexpr float unit_y(int y) {
  return static_cast<float>(y - border) * units_down / static_cast<float>(inner_height);
}

}  // namespace quillomat::picture_area
