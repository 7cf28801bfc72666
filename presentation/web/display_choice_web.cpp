// Where a window can be shown in a web page: on the page's canvas, through SDL's emscripten driver.
#include "presentation/display_choice.h"

// Makes SDL's driver show its windows on the page's canvas (display_choice.js); false when the page gave
// none.
extern "C" int quillomat_show_windows_on_page_canvas();

namespace quillomat {

DisplayChoice choose_displays(const DisplayEnvironment& /*environment*/) {
  if (quillomat_show_windows_on_page_canvas() == 0) return {{}, {"the page has no canvas for the window"}};
  return {{{"emscripten", "the page did not let SDL start its video"}}, {}};
}

}  // namespace quillomat
