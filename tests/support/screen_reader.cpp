/*
 * Copies the root window into an RGB picture through a memory segment shared with the X server.
 * The constructor creates the image, checks its pixel layout, then allocates, maps and attaches
 * the segment. Each read has the server refill that same segment, and the destructor releases it
 * all. The picture size is fixed at construction.
 */
#include "tests/support/screen_reader.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstddef>
#include <stdexcept>

namespace quillomat::test {

ScreenReader::ScreenReader(Display& display) : display_(display) {
  if (XShmQueryExtension(&display) == 0) throw std::runtime_error("the X server has no MIT-SHM extension");
  const int screen = DefaultScreen(&display);
  // Created without pixel memory: its bytes_per_line and height are needed first to size the
  // segment.
  image_ = XShmCreateImage(&display, DefaultVisual(&display, screen),
                           static_cast<unsigned>(DefaultDepth(&display, screen)), ZPixmap, nullptr, &segment_,
                           static_cast<unsigned>(DisplayWidth(&display, screen)),
                           static_cast<unsigned>(DisplayHeight(&display, screen)));
  if (image_ == nullptr) throw std::runtime_error("XShmCreateImage failed");
  try {
    // read() picks the colours at fixed byte offsets, so another layout would give wrong colours.
    if (image_->bits_per_pixel != 32 || image_->byte_order != LSBFirst || image_->red_mask != 0xff0000 ||
        image_->green_mask != 0x00ff00 || image_->blue_mask != 0x0000ff)
      throw std::runtime_error("the screen is not 24-bit with 32-bit pixels");
    const auto size =
        static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(image_->height);
    segment_.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (segment_.shmid < 0) throw std::runtime_error("shmget failed");
    segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    // Marked for removal at once: it goes when the last of the test and the server detaches.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (segment_.shmaddr == reinterpret_cast<char*>(-1)) throw std::runtime_error("shmat failed");
    image_->data = segment_.shmaddr;
    segment_.readOnly = False;
    if (XShmAttach(&display, &segment_) == 0) throw std::runtime_error("XShmAttach failed");
    attached_ = true;
    // Waits until the server has handled the attach request. The mapping made above keeps the
    // segment, already marked for removal, alive until then.
    XSync(&display, False);
  } catch (...) {
    // The address is still null when a step before shmat failed, and -1 when shmat itself did;
    // neither can be detached.
    if (segment_.shmaddr != nullptr && segment_.shmaddr != reinterpret_cast<char*>(-1))
      shmdt(segment_.shmaddr);
    image_->data = nullptr;
    XDestroyImage(image_);
    throw;
  }
}

ScreenReader::~ScreenReader() {
  if (attached_) XShmDetach(&display_, &segment_);
  // Lets the server handle the detach before the test drops its own mapping.
  XSync(&display_, False);
  shmdt(segment_.shmaddr);
  image_->data = nullptr;
  XDestroyImage(image_);
}

RgbPicture ScreenReader::read() {
  if (XShmGetImage(&display_, DefaultRootWindow(&display_), image_, 0, 0, AllPlanes) == 0)
    throw std::runtime_error("XShmGetImage failed");
  RgbPicture picture{image_->width, image_->height, {}};
  // Sized up front to exactly the bytes the loop writes through `out`.
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3);
  unsigned char* out = picture.rgb.data();
  for (int row = 0; row < image_->height; ++row) {
    const auto* pixel = reinterpret_cast<const unsigned char*>(image_->data) +
                        static_cast<std::ptrdiff_t>(row) * image_->bytes_per_line;
    for (int column = 0; column < image_->width; ++column, pixel += 4) {
      *out++ = pixel[2];
      *out++ = pixel[1];
      *out++ = pixel[0];
    }
  }
  return picture;
}

}  // namespace quillomat::test
