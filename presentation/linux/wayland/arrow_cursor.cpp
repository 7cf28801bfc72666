/*
 * Loads one arrow image from the cursor theme into shared memory and shows it as the pointer's
 * surface. show() has load() rebuild the mapping and buffer when the scale differs from the one
 * last tried, then gives the surface to the compositor, or does nothing when there is no buffer.
 * The surface is made once and kept across scales.
 */
#include "presentation/linux/wayland/arrow_cursor.h"

#include <X11/Xcursor/Xcursor.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace quillomat {
namespace {

constexpr int default_size = 24;

struct ImageDeleter {
  void operator()(XcursorImage* image) const { XcursorImageDestroy(image); }
};
using ImageHandle = std::unique_ptr<XcursorImage, ImageDeleter>;

int cursor_size() {
  const char* size = std::getenv("XCURSOR_SIZE");
  const int asked = size != nullptr ? std::atoi(size) : 0;
  // Text that is no number reads as 0, so "abc", "0", "-5" and "300" all give 24, while "48" gives
  // 48.
  return asked > 0 && asked <= 256 ? asked : default_size;
}

// The theme's arrow, by the names themes give it, the newer first.
ImageHandle arrow_image(int size) {
  const char* theme = std::getenv("XCURSOR_THEME");
  for (const char* name : {"default", "left_ptr"})
    if (ImageHandle image{XcursorLibraryLoadImage(name, theme, size)}) return image;
  return nullptr;
}

}  // namespace

ArrowCursor::~ArrowCursor() {
  buffer_.reset();
  if (memory_ != nullptr) munmap(memory_, bytes_);
}

void ArrowCursor::show(wl_pointer& pointer, std::uint32_t serial, int scale) {
  if (scale != scale_) load(scale);
  if (!buffer_) return;
  wl_pointer_set_cursor(&pointer, serial, surface_.get(), hotspot_x_, hotspot_y_);
}

// A failure here costs the window nothing but its arrow: the compositor's pointer image stays.
void ArrowCursor::load(int scale) {
  // Recorded before anything can fail, so a theme without an arrow is searched once per scale and
  // not each time the pointer enters.
  scale_ = scale;
  buffer_.reset();
  if (memory_ != nullptr) munmap(memory_, bytes_);
  memory_ = nullptr;
  const ImageHandle image = arrow_image(cursor_size() * scale);
  if (!image || image->width == 0 || image->height == 0) return;
  const int width = static_cast<int>(image->width);
  const int height = static_cast<int>(image->height);
  // Four bytes a pixel: an image of 48 x 48 takes 9216 bytes.
  bytes_ = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  const int fd = memfd_create("quillomat-cursor", MFD_CLOEXEC);
  if (fd < 0) return;
  if (ftruncate(fd, static_cast<off_t>(bytes_)) == 0) {
    void* const mapped = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped != MAP_FAILED) {
      memory_ = mapped;
      // Xcursor's pixels are premultiplied ARGB as numbers, which is what ARGB8888 holds.
      std::memcpy(memory_, image->pixels, bytes_);
      const ShmPoolHandle pool(wl_shm_create_pool(&shm_, fd, static_cast<std::int32_t>(bytes_)));
      if (pool)
        buffer_.reset(
            wl_shm_pool_create_buffer(pool.get(), 0, width, height, width * 4, WL_SHM_FORMAT_ARGB8888));
    }
  }
  // The mapping stays valid without the descriptor, and libwayland has duplicated it for the
  // request.
  close(fd);
  if (!buffer_) return;
  if (!surface_) surface_.reset(wl_compositor_create_surface(&compositor_));
  if (!surface_) {
    buffer_.reset();
    return;
  }
  // The image counts buffer pixels, the hotspot surface units: at scale 2, pixel 7 becomes 3.
  hotspot_x_ = static_cast<int>(image->xhot) / scale;
  hotspot_y_ = static_cast<int>(image->yhot) / scale;
  wl_surface_set_buffer_scale(surface_.get(), scale);
  wl_surface_attach(surface_.get(), buffer_.get(), 0, 0);
  wl_surface_damage_buffer(surface_.get(), 0, 0, width, height);
  wl_surface_commit(surface_.get());
}

}  // namespace quillomat
