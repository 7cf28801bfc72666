#include "presentation/surface_path.h"

namespace quillomat {

const SurfacePath& surface_path_for(std::string_view video_driver) {
  return video_driver == "wayland" ? renderer_surface_path : native_surface_path;
}

}  // namespace quillomat
