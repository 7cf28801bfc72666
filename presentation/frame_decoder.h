#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace quillomat {

inline constexpr int frame_width = 512;
inline constexpr int frame_height = 384;

// The bytes of one row of a frame in `sdl_format`: frames are laid out without padding between rows.
[[nodiscard]] constexpr int frame_pitch(Uint32 sdl_format) {
  return frame_width * SDL_BYTESPERPIXEL(sdl_format);
}

// Decodes frame streams into frames of one SDL pixel format, rows frame_pitch() bytes apart: straight into
// the frame where TurboJPEG writes that format, otherwise once into a layout it writes and then converted.
// Holds one TurboJPEG decompressor, so one decoder serves one thread.
class FrameDecoder {
 public:
  explicit FrameDecoder(Uint32 sdl_format);

  // Decodes `stream` into `frame`. A stream that does not decode cleanly to 512 x 384 pixels, or a frame
  // too small for them, fails with a PresentationFailure naming the frame by `frame_index`, the call and its
  // error.
  void decode(std::span<const unsigned char> stream, std::span<unsigned char> frame, int frame_index);

 private:
  struct HandleDeleter {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, HandleDeleter> handle_;
  Uint32 sdl_format_;
  std::optional<int> turbojpeg_format_;  // none when the frame is converted
  std::vector<unsigned char> unconverted_;

  // Decodes the stream into `pixels`, rows `pitch` bytes apart, in a TurboJPEG pixel format.
  void decompress(std::span<const unsigned char> stream, unsigned char* pixels, int pitch,
                  int turbojpeg_format, int frame_index) const;
};

}  // namespace quillomat
