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

// The TurboJPEG pixel format that lays out a pixel in memory exactly as the SDL pixel format does, if any.
std::optional<int> turbojpeg_format_for(Uint32 sdl_format) {
  for (const auto& match : format_matches)
    if (match.sdl_format == sdl_format) return match.turbojpeg_format;
  return std::nullopt;
}

std::string frame_name(int frame_index) {
  return "frame " + std::to_string(frame_index);
}

constexpr int unconverted_pitch = frame_width * 3;  // TJPF_RGB

}  // namespace

void FrameDecoder::HandleDeleter::operator()(void* handle) const {
  tjDestroy(handle);
}

FrameDecoder::FrameDecoder(Uint32 sdl_format)
    : handle_(tjInitDecompress()),
      sdl_format_(sdl_format),
      turbojpeg_format_(turbojpeg_format_for(sdl_format)) {
  if (!handle_) throw PresentationFailure(std::string("tjInitDecompress: ") + tjGetErrorStr2(nullptr));
}

void FrameDecoder::decode(std::span<const unsigned char> stream, std::span<unsigned char> frame,
                          int frame_index) {
  const int pitch = frame_pitch(sdl_format_);
  if (frame.size() < static_cast<std::size_t>(pitch) * frame_height)
    throw PresentationFailure(frame_name(frame_index) + ": no room for the picture");
  if (turbojpeg_format_) {
    decompress(stream, frame.data(), pitch, *turbojpeg_format_, frame_index);
    return;
  }
  // No byte layout in common: decoded in a known one and converted.
  unconverted_.resize(static_cast<std::size_t>(unconverted_pitch) * frame_height);
  decompress(stream, unconverted_.data(), unconverted_pitch, TJPF_RGB, frame_index);
  if (SDL_ConvertPixels(frame_width, frame_height, SDL_PIXELFORMAT_RGB24, unconverted_.data(),
                        unconverted_pitch, sdl_format_, frame.data(), pitch) != 0)
    fail_sdl_call(frame_name(frame_index) + ": SDL_ConvertPixels");
}

void FrameDecoder::decompress(std::span<const unsigned char> stream, unsigned char* pixels, int pitch,
                              int turbojpeg_format, int frame_index) const {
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
  // Any warning counts as a failure: a frame carried by the program must decode cleanly.
  if (tjDecompress2(handle_.get(), stream.data(), size, pixels, frame_width, pitch, frame_height,
                    turbojpeg_format, 0) != 0)
    fail_turbojpeg("tjDecompress2");
}

}  // namespace quillomat
