// Where a window can be shown in a web page: the page itself, through SDL's emscripten driver.
#include "presentation/display_choice.h"

namespace quillomat {

DisplayChoice choose_displays(const DisplayEnvironment& /*environment*/) {
  return {{{"emscripten", "the page did not let SDL start its video"}}, {}};
}

}  // namespace quillomat
