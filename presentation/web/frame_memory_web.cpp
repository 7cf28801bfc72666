#include <cstdlib>
#include <string>

#include "presentation/frame_memory.h"
#include "presentation/presentation_failure.h"

namespace quillomat {

// A web page's memory is the program's one linear memory, with no pages to ask for: the block comes from the
// heap.
FrameMemory::FrameMemory(std::size_t frame_count, std::size_t frame_bytes)
    : frame_count_(frame_count), frame_bytes_(frame_bytes) {
  const std::size_t wanted = frame_count * frame_bytes;
  if (wanted == 0) return;
  void* const block = std::malloc(wanted);
  if (block == nullptr)
    throw PresentationFailure("the page has no memory for the frames (" + std::to_string(wanted) + " bytes)");
  mapping_ = static_cast<unsigned char*>(block);
  mapping_bytes_ = wanted;
}

void FrameMemory::release() noexcept {
  std::free(mapping_);
  mapping_ = nullptr;
  mapping_bytes_ = 0;
}

}  // namespace quillomat
