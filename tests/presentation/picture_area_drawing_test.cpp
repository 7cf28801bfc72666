// Drawing the picture area onto a client surface: the sunken border, the blank area, and a frame placed
// unscaled at the inner corner.
#include "presentation/picture_area_drawing.h"

#include <gtest/gtest.h>

#include <cstring>

#include "presentation/frame_decoder.h"
#include "presentation/frame_store.h"
#include "presentation/picture_area.h"

namespace quillomat {
namespace {

constexpr Uint32 format = SDL_PIXELFORMAT_XRGB8888;

SurfaceHandle make_surface(int width, int height) {
  SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
  if (!surface) throw std::runtime_error(SDL_GetError());
  return surface;
}

Uint32 pixel(const SDL_Surface& surface, int x, int y) {
  Uint32 value = 0;
  std::memcpy(&value, static_cast<const Uint8*>(surface.pixels) + y * surface.pitch + x * 4, 4);
  return value & 0x00FFFFFF;
}

Uint32 rgb(Uint8 r, Uint8 g, Uint8 b) {
  return static_cast<Uint32>(r) << 16 | g << 8 | b;
}

// A frame whose every pixel tells where it is: red and green the low bits of column and row, blue their
// high bits.
FramePicture position_coded_frame() {
  auto surface = make_surface(frame_width, frame_height);
  for (int r = 0; r < frame_height; ++r)
    for (int c = 0; c < frame_width; ++c) {
      const Uint32 value = rgb(static_cast<Uint8>(c & 0xFF), static_cast<Uint8>(r & 0xFF),
                               static_cast<Uint8>((c >> 8) | (r >> 8) << 4));
      std::memcpy(static_cast<Uint8*>(surface->pixels) + r * surface->pitch + c * 4, &value, 4);
    }
  if (SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_NONE) != 0)
    throw std::runtime_error(SDL_GetError());
  return FramePicture(std::move(surface));
}

Uint32 frame_pixel(int c, int r) {
  return rgb(static_cast<Uint8>(c & 0xFF), static_cast<Uint8>(r & 0xFF),
             static_cast<Uint8>((c >> 8) | (r >> 8) << 4));
}

const Uint32 shadow = rgb(128, 128, 128);
const Uint32 dark_shadow = rgb(64, 64, 64);
const Uint32 light = rgb(212, 208, 200);
const Uint32 highlight = rgb(255, 255, 255);
const Uint32 background = rgb(212, 208, 200);

TEST(PictureArea, HasASunkenTwoPixelBorderAroundABlankInnerAreaBeforeAnyFrame) {
  auto client = make_surface(picture_area::client_width, picture_area::client_height);
  draw_picture_area(*client, nullptr);
  struct Case {
    int x, y;
    Uint32 colour;
  };
  const Case cases[] = {
      {0, 0, shadow},      {0, 383, shadow},       {200, 0, shadow},       {510, 0, shadow},
      {1, 1, dark_shadow}, {1, 383, dark_shadow},  {200, 1, dark_shadow},  {509, 1, dark_shadow},
      {511, 0, highlight}, {511, 383, highlight},  {510, 1, light},        {510, 383, light},
      {2, 2, background},  {509, 383, background}, {256, 200, background},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pixel(*client, c.x, c.y), c.colour) << "(" << c.x << ", " << c.y << ")";
  for (int y = 2; y < 384; ++y)
    for (int x = 2; x < 510; ++x)
      ASSERT_EQ(pixel(*client, x, y), background) << "(" << x << ", " << y << ")";
}

TEST(PictureArea, ShowsAFrameUnscaledAtTheInnerCornerAndLeavesTheBorder) {
  const auto frame = position_coded_frame();
  for (const bool whole_area : {false, true}) {
    SCOPED_TRACE(whole_area ? "repainting the whole area" : "drawing the frame alone");
    auto client = make_surface(picture_area::client_width, picture_area::client_height);
    draw_picture_area(*client, nullptr);
    const auto blank = make_surface(picture_area::client_width, picture_area::client_height);
    ASSERT_EQ(SDL_BlitSurface(client.get(), nullptr, blank.get(), nullptr), 0);
    if (whole_area) {
      draw_picture_area(*client, &frame);
    } else {
      draw_frame(*client, frame);
    }
    for (int y = 0; y < picture_area::client_height; ++y) {
      for (int x = 0; x < picture_area::client_width; ++x) {
        const bool inner = x >= 2 && x <= 509 && y >= 2;
        const Uint32 expected = inner ? frame_pixel(x - 2, y - 2) : pixel(*blank, x, y);
        ASSERT_EQ(pixel(*client, x, y), expected) << "(" << x << ", " << y << ")";
      }
    }
  }
}

}  // namespace
}  // namespace quillomat
