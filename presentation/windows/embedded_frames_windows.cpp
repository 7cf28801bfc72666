#include <windows.h>

#include <cstdint>
#include <string>

#include "presentation/embedded_frames.h"
#include "presentation/presentation_failure.h"

// The build puts each frame into the program as a raw-data resource, frame i under the number
// QUILLOMAT_FIRST_FRAME_RESOURCE + i. The system maps them with the program; they are read in place.
#ifndef QUILLOMAT_FIRST_FRAME_RESOURCE
#error "QUILLOMAT_FIRST_FRAME_RESOURCE must give the resource number of frame 0"
#endif

namespace quillomat {
namespace {

std::span<const unsigned char> frame_resource(int frame_index) {
  const auto fail = [&](const char* call) {
    throw PresentationFailure("frame " + std::to_string(frame_index) + ": " + call + ": error " +
                              std::to_string(GetLastError()));
  };
  HRSRC const found =
      FindResourceW(nullptr, MAKEINTRESOURCEW(QUILLOMAT_FIRST_FRAME_RESOURCE + frame_index), RT_RCDATA);
  if (found == nullptr) fail("FindResourceW");
  const DWORD size = SizeofResource(nullptr, found);
  if (size == 0) fail("SizeofResource");
  HGLOBAL const loaded = LoadResource(nullptr, found);
  if (loaded == nullptr) fail("LoadResource");
  const void* const data = LockResource(loaded);
  if (data == nullptr) fail("LockResource");
  return {static_cast<const unsigned char*>(data), size};
}

}  // namespace

FrameStreams embedded_frame_streams() {
  FrameStreams streams;
  for (int i = 0; i < embedded_frame_count; ++i)
    streams[static_cast<std::size_t>(i)] = frame_resource(i);
  return streams;
}

// Taking the whole pages of the resources out of the working set: reading a stream again still works, from
// the executable, but the 0.7 MB no longer count as the program's memory. VirtualUnlock does that for pages
// that were never locked, and reports them as not locked.
void release_embedded_frame_pages() {
  const FrameStreams streams = embedded_frame_streams();
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const std::uintptr_t page = system.dwPageSize;
  for (const auto& stream : streams) {
    const auto begin = reinterpret_cast<std::uintptr_t>(stream.data());
    const auto end = begin + stream.size();
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = end / page * page;
    if (last > first) (void)VirtualUnlock(reinterpret_cast<void*>(first), last - first);
  }
}

}  // namespace quillomat
