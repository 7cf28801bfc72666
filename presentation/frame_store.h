#pragma once

#include <SDL.h>

#include <span>
#include <utility>
#include <vector>

#include "player/picture.h"
#include "presentation/frame_memory.h"
#include "presentation/sdl_handles.h"

namespace quillomat {

// One decoded frame: a 512 x 384 surface in the pixel format it was decoded for, held for the whole run.
class FramePicture final : public Picture {
 public:
  explicit FramePicture(SurfaceHandle surface) : surface_(std::move(surface)) {}

  [[nodiscard]] SDL_Surface& surface() const { return *surface_; }

 private:
  SurfaceHandle surface_;
};

// The decoded frames, in order, and the memory their pixels lie in where they do not own it themselves.
class FrameStore {
 public:
  FrameStore() = default;
  FrameStore(FrameMemory memory, std::vector<FramePicture> frames)
      : memory_(std::move(memory)), frames_(std::move(frames)) {}

  [[nodiscard]] std::size_t size() const { return frames_.size(); }
  [[nodiscard]] const FramePicture& operator[](std::size_t index) const { return frames_[index]; }
  [[nodiscard]] const FramePicture& at(std::size_t index) const { return frames_.at(index); }
  // The index of a frame of this store; fails with std::out_of_range for any other picture.
  [[nodiscard]] std::size_t index_of(const FramePicture& frame) const;

 private:
  // Declared first, so the surfaces over it go before it does.
  FrameMemory memory_;
  std::vector<FramePicture> frames_;
};

// Decodes every stream, in order, into a frame of `sdl_format`, on this thread and one more. Needs no
// display: the surfaces are plain memory. Fails with a PresentationFailure naming the first frame that does
// not decode.
[[nodiscard]] FrameStore decode_frames(std::span<const std::span<const unsigned char>> streams,
                                       Uint32 sdl_format);

}  // namespace quillomat
