#pragma once

#include <wayland-client.h>

#include <array>
#include <cstddef>

#include "presentation/linux/wayland/picture_parts.h"
#include "presentation/linux/wayland/wayland_handles.h"
#include "presentation/raster.h"

namespace quillomat {

// The window's picture as the compositor reads it: buffers in shared memory of the program's own, XRGB8888,
// each given to the compositor in turn. A buffer is drawn into again only once the compositor has released
// it, and then only where the picture changed since it was last sent.
class ShmBuffers {
 public:
  static constexpr std::size_t count = 3;

  // Buffers of `width` x `height` in memory shared with the compositor through `shm`.
  ShmBuffers(wl_shm& shm, int width, int height);
  ~ShmBuffers();
  ShmBuffers(const ShmBuffers&) = delete;
  ShmBuffers& operator=(const ShmBuffers&) = delete;

  // The layout the buffers hold: XRGB8888 in memory, as the compositor reads it.
  static constexpr PixelLayout layout = PixelLayout::bgra;

  // Brings a buffer the compositor is not reading up to date with `picture`, which changed in `changed`
  // since it was last sent, and takes it as given to the compositor until it releases it; nullptr when the
  // compositor reads every buffer.
  [[nodiscard]] wl_buffer* next(const Raster& picture, const PictureParts& changed);

 private:
  struct Buffer {
    BufferHandle buffer;
    Raster raster;
    bool busy = false;
    // What changed in the picture since this buffer was last brought up to date.
    PictureParts stale;
  };
  static void released(void* data, wl_buffer* buffer);
  static const wl_buffer_listener listener;

  std::array<Buffer, count> buffers_;
  unsigned char* memory_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace quillomat
