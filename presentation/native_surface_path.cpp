#include "presentation/surface_path.h"

namespace quillomat {

// The surface is plain memory of the X client: an accelerated path would only add a GL context and its memory
// for a picture that is copied unscaled. Its first update costs a copy and a round trip, a few milliseconds,
// which the first turn takes in as every turn takes in its drawing.
const SurfacePath native_surface_path{"0", false};

}  // namespace quillomat
