#include "presentation/surface_path.h"

namespace quillomat {

// The surface is plain memory of the X client: an accelerated path would only add a GL context and its memory
// for a picture that is copied unscaled. Its first update costs a copy and a round trip, a few milliseconds,
// which the first turn takes in as every turn takes in its drawing.
const SurfacePath native_surface_path{"0", false};

// The renderer's first update on a newly shown window sets up its drawing and buffers (on a software GL it
// also compiles its shaders): tens of milliseconds, which would leave frame 0 on screen for a fraction of its
// turn.
const SurfacePath renderer_surface_path{"1", true};

const SurfacePath& surface_path_for(std::string_view video_driver) {
  return video_driver == "wayland" ? renderer_surface_path : native_surface_path;
}

}  // namespace quillomat
