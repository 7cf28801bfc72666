#include "presentation/surface_path.h"

namespace quillomat {

// The renderer's first update on a newly shown window sets up its drawing and buffers (on a software GL it
// also compiles its shaders): tens of milliseconds, which would leave frame 0 on screen for a fraction of its
// turn.
const SurfacePath renderer_surface_path{"1", true};

}  // namespace quillomat
