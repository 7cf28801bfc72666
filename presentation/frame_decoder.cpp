#include "presentation/frame_decoder.h"

#include <turbojpeg.h>

#include <array>
#include <limits>
#include <string>

#include "presentation/presentation_failure.h"

namespace quillomat {
namespace {

struct FormatMatch {
  Uint32 sdl_format;
  int turbojpeg_format;
};

// SDL names its 32-bit formats by the bits of a pixel read as a number, TurboJPEG by the order of the bytes
// in memory, so the match depends on the machine's byte order. 24-bit formats are byte arrays in both.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
constexpr std::array format_matches{
    FormatMatch{SDL_PIXELFORMAT_XRGB8888, TJPF_BGRX}, FormatMatch{SDL_PIXELFORMAT_XBGR8888, TJPF_RGBX},
    FormatMatch{SDL_PIXELFORMAT_RGBX8888, TJPF_XBGR}, FormatMatch{SDL_PIXELFORMAT_BGRX8888, TJPF_XRGB},
    FormatMatch{SDL_PIXELFORMAT_ARGB8888, TJPF_BGRA}, FormatMatch{SDL_PIXELFORMAT_ABGR8888, TJPF_RGBA},
    FormatMatch{SDL_PIXELFORMAT_RGBA8888, TJPF_ABGR}, FormatMatch{SDL_PIXELFORMAT_BGRA8888, TJPF_ARGB},
    FormatMatch{SDL_PIXELFORMAT_RGB24, TJPF_RGB},     FormatMatch{SDL_PIXELFORMAT_BGR24, TJPF_BGR},
};
#else
constexpr std::array format_matches{
    FormatMatch{SDL_PIXELFORMAT_XRGB8888, TJPF_XRGB}, FormatMatch{SDL_PIXELFORMAT_XBGR8888, TJPF_XBGR},
    FormatMatch{SDL_PIXELFORMAT_RGBX8888, TJPF_RGBX}, FormatMatch{SDL_PIXELFORMAT_BGRX8888, TJPF_BGRX},
    FormatMatch{SDL_PIXELFORMAT_ARGB8888, TJPF_ARGB}, FormatMatch{SDL_PIXELFORMAT_ABGR8888, TJPF_ABGR},
    FormatMatch{SDL_PIXELFORMAT_RGBA8888, TJPF_RGBA}, FormatMatch{SDL_PIXELFORMAT_BGRA8888, TJPF_BGRA},
    FormatMatch{SDL_PIXELFORMAT_RGB24, TJPF_RGB},     FormatMatch{SDL_PIXELFORMAT_BGR24, TJPF_BGR},
};
#endif

std::string frame_name(int frame_index) {
  return "frame " + std::to_string(frame_index);
}

SurfaceHandle create_frame_surface(Uint32 sdl_format) {
  SurfaceHandle surface(
      SDL_CreateRGBSurfaceWithFormat(0, frame_width, frame_height, SDL_BITSPERPIXEL(sdl_format), sdl_format));
  if (!surface) fail_sdl_call("SDL_CreateRGBSurfaceWithFormat");
  return surface;
}

// A frame covers what lies beneath it: copied as it is, never blended, whatever alpha its format carries.
void make_opaque(SDL_Surface& surface) {
  if (SDL_SetSurfaceBlendMode(&surface, SDL_BLENDMODE_NONE) != 0) fail_sdl_call("SDL_SetSurfaceBlendMode");
}

}  // namespace

std::optional<int> turbojpeg_format_for(Uint32 sdl_format) {
  for (const auto& match : format_matches)
    if (match.sdl_format == sdl_format) return match.turbojpeg_format;
  return std::nullopt;
}

void FrameDecoder::HandleDeleter::operator()(void* handle) const {
  tjDestroy(handle);
}

FrameDecoder::FrameDecoder() : handle_(tjInitDecompress()) {
  if (!handle_) throw PresentationFailure(std::string("tjInitDecompress: ") + tjGetErrorStr2(nullptr));
}

SurfaceHandle FrameDecoder::decode(std::span<const unsigned char> stream, Uint32 sdl_format,
                                   int frame_index) const {
  if (const auto direct = turbojpeg_format_for(sdl_format)) {
    auto surface = create_frame_surface(sdl_format);
    decode_into(stream, *surface, *direct, frame_index);
    make_opaque(*surface);
    return surface;
  }
  // No byte layout in common: decode once in a known one and convert.
  auto decoded = create_frame_surface(SDL_PIXELFORMAT_RGB24);
  decode_into(stream, *decoded, TJPF_RGB, frame_index);
  SurfaceHandle converted(SDL_ConvertSurfaceFormat(decoded.get(), sdl_format, 0));
  if (!converted) fail_sdl_call(frame_name(frame_index) + ": SDL_ConvertSurfaceFormat");
  make_opaque(*converted);
  return converted;
}

void FrameDecoder::decode_into(std::span<const unsigned char> stream, SDL_Surface& surface,
                               int turbojpeg_format, int frame_index) const {
  if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0) fail_sdl_call("SDL_LockSurface");
  const std::span<unsigned char> pixels(
      static_cast<unsigned char*>(surface.pixels),
      static_cast<std::size_t>(surface.pitch) * static_cast<std::size_t>(surface.h));
  try {
    decode_into(stream, pixels, surface.pitch, turbojpeg_format, frame_index);
  } catch (...) {
    if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
    throw;
  }
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
}

void FrameDecoder::decode_into(std::span<const unsigned char> stream, std::span<unsigned char> pixels,
                               int pitch, int turbojpeg_format, int frame_index) const {
  const auto fail_turbojpeg = [&](const char* call) {
    throw PresentationFailure(frame_name(frame_index) + ": " + call + ": " + tjGetErrorStr2(handle_.get()));
  };
  if (stream.size() > std::numeric_limits<unsigned long>::max())
    throw PresentationFailure(frame_name(frame_index) + ": stream too large");
  const auto size = static_cast<unsigned long>(stream.size());
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  if (tjDecompressHeader3(handle_.get(), stream.data(), size, &width, &height, &subsampling, &colorspace) !=
      0)
    fail_turbojpeg("tjDecompressHeader3");
  if (width != frame_width || height != frame_height)
    throw PresentationFailure(frame_name(frame_index) + ": tjDecompressHeader3: picture is " +
                              std::to_string(width) + " x " + std::to_string(height) + ", not " +
                              std::to_string(frame_width) + " x " + std::to_string(frame_height));
  const auto row_bytes = static_cast<std::size_t>(frame_width * tjPixelSize[turbojpeg_format]);
  if (pitch < 0 || static_cast<std::size_t>(pitch) < row_bytes ||
      pixels.size() < static_cast<std::size_t>(pitch) * (frame_height - 1) + row_bytes)
    throw PresentationFailure(frame_name(frame_index) + ": tjDecompress2: no room for the picture");
  // Any warning counts as a failure: a frame carried by the program must decode cleanly.
  if (tjDecompress2(handle_.get(), stream.data(), size, pixels.data(), frame_width, pitch, frame_height,
                    turbojpeg_format, 0) != 0)
    fail_turbojpeg("tjDecompress2");
}

}  // namespace quillomat
