#include "presentation/frame_memory.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "presentation/presentation_failure.h"

namespace quillomat {
namespace {

constexpr std::size_t huge_page_bytes = std::size_t{2} << 20;

std::size_t rounded_up(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

}  // namespace

FrameMemory::FrameMemory(std::size_t frame_count, std::size_t frame_bytes)
    : frame_count_(frame_count), frame_bytes_(frame_bytes) {
  const std::size_t wanted = rounded_up(frame_count * frame_bytes, huge_page_bytes);
  if (wanted == 0) return;
  // Map one huge page more than needed, then give back what lies before the first huge page boundary and
  // after the block, so the block starts on a boundary and every huge page of it can be one.
  void* const mapped =
      mmap(nullptr, wanted + huge_page_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw PresentationFailure(std::string("mmap: ") + std::strerror(errno));
  auto* const start = static_cast<unsigned char*>(mapped);
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  const std::size_t head = rounded_up(address, huge_page_bytes) - address;
  const std::size_t tail = huge_page_bytes - head;
  if (head != 0 && munmap(start, head) != 0)
    throw PresentationFailure(std::string("munmap: ") + std::strerror(errno));
  mapping_ = start + head;
  mapping_bytes_ = wanted;
  if (tail != 0 && munmap(mapping_ + wanted, tail) != 0) {
    const int error = errno;
    release();
    throw PresentationFailure(std::string("munmap: ") + std::strerror(error));
  }
  // Only advice: a system without huge pages refuses it, and the block then works in ordinary pages.
  (void)madvise(mapping_, mapping_bytes_, MADV_HUGEPAGE);
}

void FrameMemory::release() noexcept {
  if (mapping_ != nullptr) munmap(mapping_, mapping_bytes_);
  mapping_ = nullptr;
  mapping_bytes_ = 0;
}

}  // namespace quillomat
