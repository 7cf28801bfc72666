#include "presentation/frame_memory.h"

#include <windows.h>

#include <string>

#include "presentation/presentation_failure.h"

namespace quillomat {

// Large pages need a privilege (SeLockMemoryPrivilege) that ordinary accounts do not hold, so the block is
// committed in ordinary pages.
FrameMemory::FrameMemory(std::size_t frame_count, std::size_t frame_bytes)
    : frame_count_(frame_count), frame_bytes_(frame_bytes) {
  const std::size_t wanted = frame_count * frame_bytes;
  if (wanted == 0) return;
  void* const block = VirtualAlloc(nullptr, wanted, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (block == nullptr)
    throw PresentationFailure("VirtualAlloc: error " + std::to_string(GetLastError()) + " for " +
                              std::to_string(wanted) + " bytes");
  mapping_ = static_cast<unsigned char*>(block);
  mapping_bytes_ = wanted;
}

void FrameMemory::release() noexcept {
  if (mapping_ != nullptr) (void)VirtualFree(mapping_, 0, MEM_RELEASE);
  mapping_ = nullptr;
  mapping_bytes_ = 0;
}

}  // namespace quillomat
