#include "presentation/desktop/surface_path.h"

namespace quillomat {
namespace {

// The window's own surface, each change sent to the display as it is drawn: what an X server offers. The
// surface is plain memory of the X client: an accelerated path would only add a GL context and its memory for
// a picture that is copied unscaled.
constexpr SurfacePath native_surface_path{"0"};

// The surface kept in memory by SDL and handed to a renderer as a streaming texture on each update: the one
// way SDL shows a drawn surface on a Wayland compositor, which gives clients no surface of its own.
constexpr SurfacePath renderer_surface_path{"1"};

}  // namespace

const SurfacePath& surface_path_for(std::string_view video_driver) {
  return video_driver == "wayland" ? renderer_surface_path : native_surface_path;
}

}  // namespace quillomat
