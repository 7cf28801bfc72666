#include "presentation/picture_area_drawing.h"

#include <array>

#include "presentation/frame_store.h"
#include "presentation/picture_area.h"

namespace quillomat {
namespace {

// The classic desktop palette: a light face, and the four shades of a sunken edge.
constexpr Colour background{212, 208, 200};
constexpr Colour shadow{128, 128, 128};
constexpr Colour dark_shadow{64, 64, 64};
constexpr Colour light{212, 208, 200};
constexpr Colour highlight{255, 255, 255};

struct EdgeLine {
  Rect rect;
  Colour colour;
};

// A sunken edge: the outer ring shaded on the top and left and lit on the bottom and right, the inner ring
// darker on the top and left and light on the bottom and right. Lines past the client's edge are clipped.
constexpr int w = picture_area::width;
constexpr int h = picture_area::height;
constexpr std::array<EdgeLine, 8> sunken_edge{{
    {{0, 0, w - 1, 1}, shadow},
    {{0, 0, 1, h - 1}, shadow},
    {{0, h - 1, w, 1}, highlight},
    {{w - 1, 0, 1, h}, highlight},
    {{1, 1, w - 3, 1}, dark_shadow},
    {{1, 1, 1, h - 3}, dark_shadow},
    {{1, h - 2, w - 2, 1}, light},
    {{w - 2, 1, 1, h - 2}, light},
}};

}  // namespace

void draw_picture_area(const Raster& client, const FramePicture* current) {
  for (const auto& line : sunken_edge)
    fill(client, line.rect, line.colour);
  if (current != nullptr) {
    draw_frame(client, *current);
  } else {
    fill(client, picture_area::visible_inner_area, background);
  }
}

void draw_frame(const Raster& client, const FramePicture& frame) {
  (void)draw_frame_part(client, frame,
                        {0, 0, picture_area::visible_inner_area.w, picture_area::visible_inner_area.h});
}

Rect draw_frame_part(const Raster& client, const FramePicture& frame, const Rect& source) {
  const Rect& visible = picture_area::visible_inner_area;
  const Rect part = intersection(source, {0, 0, visible.w, visible.h});
  if (part.empty()) return {visible.x, visible.y, 0, 0};
  return copy(frame.raster(), part, client, visible.x + part.x, visible.y + part.y);
}

}  // namespace quillomat
