#pragma once

#include <SDL.h>

#include <optional>

#include "presentation/raster.h"

namespace quillomat {

// The program's layout of an SDL pixel format, if it has one. SDL names its 32-bit formats by the bits of a
// pixel read as a number, the program by the order of the bytes in memory, so the match depends on the
// machine's byte order; 24-bit formats are byte arrays in both. The fourth byte the program writes as 255,
// which a format that ignores it does not mind.
[[nodiscard]] constexpr std::optional<PixelLayout> layout_of_sdl_format(Uint32 sdl_format) {
  constexpr bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
  switch (sdl_format) {
    case SDL_PIXELFORMAT_XRGB8888:
    case SDL_PIXELFORMAT_ARGB8888:
      return little ? PixelLayout::bgra : PixelLayout::argb;
    case SDL_PIXELFORMAT_XBGR8888:
    case SDL_PIXELFORMAT_ABGR8888:
      return little ? PixelLayout::rgba : PixelLayout::abgr;
    case SDL_PIXELFORMAT_RGBX8888:
    case SDL_PIXELFORMAT_RGBA8888:
      return little ? PixelLayout::abgr : PixelLayout::rgba;
    case SDL_PIXELFORMAT_BGRX8888:
    case SDL_PIXELFORMAT_BGRA8888:
      return little ? PixelLayout::argb : PixelLayout::bgra;
    case SDL_PIXELFORMAT_RGB24:
      return PixelLayout::rgb;
    case SDL_PIXELFORMAT_BGR24:
      return PixelLayout::bgr;
    default:
      return std::nullopt;
  }
}

}  // namespace quillomat
