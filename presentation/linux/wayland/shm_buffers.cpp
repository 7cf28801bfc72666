/*
 * Keeps several copies of the window's picture in one shared mapping and lends them to the
 * compositor. next() adds the changed parts to what every buffer still lacks, brings the first
 * free one up to date and marks it busy; the release event, once dispatched, clears that mark. A
 * buffer that sat out some frames thus catches up on all of them at once.
 */
#include "presentation/linux/wayland/shm_buffers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "presentation/presentation_failure.h"

namespace quillomat {
namespace {

[[noreturn]] void fail_system_call(const char* call) {
  throw PresentationFailure(std::string(call) + ": " + std::strerror(errno));
}

struct FileCloser {
  int fd;
  ~FileCloser() { close(fd); }
};

}  // namespace

const wl_buffer_listener ShmBuffers::listener{released};

ShmBuffers::ShmBuffers(wl_shm& shm, int width, int height) {
  const int stride = width * bytes_per_pixel(layout);
  const std::size_t one = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  // The buffers lie one after another: at 800 x 600 and four bytes a pixel each takes 1,920,000
  // bytes, so they start at 0, 1,920,000 and 3,840,000.
  bytes_ = one * count;
  const int fd = memfd_create("quillomat-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) fail_system_call("memfd_create");
  const FileCloser closer{fd};
  if (ftruncate(fd, static_cast<off_t>(bytes_)) != 0) fail_system_call("ftruncate");
  // The compositor maps the memory too: it cannot be made smaller under it.
  (void)fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
  void* const mapped = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (mapped == MAP_FAILED) fail_system_call("mmap");
  memory_ = static_cast<unsigned char*>(mapped);
  const ShmPoolHandle pool(wl_shm_create_pool(&shm, fd, static_cast<std::int32_t>(bytes_)));
  if (!pool) throw PresentationFailure("wl_shm_create_pool failed");
  for (std::size_t i = 0; i < count; ++i) {
    Buffer& buffer = buffers_[i];
    buffer.buffer.reset(wl_shm_pool_create_buffer(pool.get(), static_cast<std::int32_t>(i * one), width,
                                                  height, stride, WL_SHM_FORMAT_XRGB8888));
    if (!buffer.buffer) throw PresentationFailure("wl_shm_pool_create_buffer failed");
    // The listener keeps the address of this array element, which holds because the class can be
    // neither copied nor moved.
    wl_buffer_add_listener(buffer.buffer.get(), &listener, &buffer);
    buffer.raster = {memory_ + i * one, width, height, stride, layout};
    // A new buffer lacks the whole picture, so its first use copies everything.
    buffer.stale.add(buffer.raster.bounds());
  }
}

ShmBuffers::~ShmBuffers() {
  for (Buffer& buffer : buffers_)
    buffer.buffer.reset();
  if (memory_ != nullptr) munmap(memory_, bytes_);
}

void ShmBuffers::released(void* data, wl_buffer*) {
  static_cast<Buffer*>(data)->busy = false;
}

// The first free buffer: two take turns while the compositor releases each before the next is sent, and the
// third, never touched until then, only when it holds both.
wl_buffer* ShmBuffers::next(const Raster& picture, const PictureParts& changed) {
  Buffer* free = nullptr;
  for (Buffer& buffer : buffers_) {
    // Busy buffers are told as well, even when none is free and nullptr is returned, so no change
    // is lost to a later call.
    buffer.stale.add(changed.rects());
    if (free == nullptr && !buffer.busy) free = &buffer;
  }
  if (free == nullptr) return nullptr;
  for (const Rect& part : free->stale.rects())
    (void)copy(picture, part, free->raster, part.x, part.y);
  free->stale.clear();
  free->busy = true;
  return free->buffer.get();
}

}  // namespace quillomat
