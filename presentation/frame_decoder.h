#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <span>

#include "presentation/sdl_handles.h"

namespace quillomat {

inline constexpr int frame_width = 512;
inline constexpr int frame_height = 384;

// The TurboJPEG pixel format that lays out a pixel in memory exactly as the SDL pixel format does, if any.
[[nodiscard]] std::optional<int> turbojpeg_format_for(Uint32 sdl_format);

// Decodes frame streams into SDL surfaces. Holds one TurboJPEG decompressor, so one decoder serves one
// thread.
class FrameDecoder {
 public:
  FrameDecoder();

  // The frame decoded into a new surface of `sdl_format`: straight into its pixels where TurboJPEG can write
  // that format, otherwise through one conversion. A stream that does not decode cleanly to 512 x 384 pixels
  // fails with a PresentationFailure naming the frame by `frame_index`, the call and its error.
  [[nodiscard]] SurfaceHandle decode(std::span<const unsigned char> stream, Uint32 sdl_format,
                                     int frame_index) const;

  // Decodes the frame straight into `pixels`, rows `pitch` bytes apart, in a TurboJPEG pixel format. Fails
  // as decode() does, and when `pixels` cannot hold the frame.
  void decode_into(std::span<const unsigned char> stream, std::span<unsigned char> pixels, int pitch,
                   int turbojpeg_format, int frame_index) const;

 private:
  struct HandleDeleter {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, HandleDeleter> handle_;

  void decode_into(std::span<const unsigned char> stream, SDL_Surface& surface, int turbojpeg_format,
                   int frame_index) const;
};

}  // namespace quillomat
