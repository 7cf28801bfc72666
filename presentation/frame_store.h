#pragma once

#include <SDL.h>

#include <span>
#include <utility>
#include <vector>

#include "player/picture.h"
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

// Decodes every stream, in order, into a frame of `sdl_format`. Needs no display: the surfaces are plain
// memory, so this can run before, or beside, the window's creation. Fails with a PresentationFailure naming
// the first frame that does not decode.
[[nodiscard]] std::vector<FramePicture> decode_frames(std::span<const std::span<const unsigned char>> streams,
                                                      Uint32 sdl_format);

}  // namespace quillomat
