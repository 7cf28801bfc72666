#include "presentation/picture_area_drawing.h"

#include <array>

#include "presentation/frame_store.h"
#include "presentation/picture_area.h"
#include "presentation/presentation_failure.h"

namespace quillomat {
namespace {

struct Colour {
  Uint8 r, g, b;
};

// The classic desktop palette: a light face, and the four shades of a sunken edge.
constexpr Colour background{212, 208, 200};
constexpr Colour shadow{128, 128, 128};
constexpr Colour dark_shadow{64, 64, 64};
constexpr Colour light{212, 208, 200};
constexpr Colour highlight{255, 255, 255};

struct EdgeLine {
  SDL_Rect rect;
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

void fill(SDL_Surface& client, const SDL_Rect& rect, Colour colour) {
  if (SDL_FillRect(&client, &rect, SDL_MapRGB(client.format, colour.r, colour.g, colour.b)) != 0)
    fail_sdl_call("SDL_FillRect");
}

}  // namespace

void draw_picture_area(SDL_Surface& client, const FramePicture* current) {
  for (const auto& line : sunken_edge)
    fill(client, line.rect, line.colour);
  if (current != nullptr) {
    draw_frame(client, *current);
  } else {
    fill(client, picture_area::visible_inner_area, background);
  }
}

void draw_frame(SDL_Surface& client, const FramePicture& frame) {
  (void)draw_frame_part(client, frame,
                        {0, 0, picture_area::visible_inner_area.w, picture_area::visible_inner_area.h});
}

SDL_Rect draw_frame_part(SDL_Surface& client, const FramePicture& frame, const SDL_Rect& source) {
  const SDL_Rect& visible = picture_area::visible_inner_area;
  SDL_Rect part{0, 0, visible.w, visible.h};
  if (SDL_IntersectRect(&source, &part, &part) == SDL_FALSE) return {visible.x, visible.y, 0, 0};
  SDL_Rect target{visible.x + part.x, visible.y + part.y, part.w, part.h};
  if (SDL_BlitSurface(&frame.surface(), &part, &client, &target) != 0) fail_sdl_call("SDL_BlitSurface");
  return target;
}

}  // namespace quillomat
