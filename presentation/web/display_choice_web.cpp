// Where a window can be shown in a web page: on the page's canvas, through SDL's emscripten driver.
#include <emscripten.h>

#include "presentation/display_choice.h"

// SDL's driver shows its window on the element it names "#canvas"; that name is made to stand for the canvas
// the page gave the program (Module.canvas), whatever its id. False when the page gave none.
EM_JS(int, quillomat_show_windows_on_page_canvas, (), {
  var canvas = Module['canvas'];
  if (!canvas || !canvas.getContext) return 0;
  specialHTMLTargets['#canvas'] = canvas;
  return 1;
});

namespace quillomat {

DisplayChoice choose_displays(const DisplayEnvironment& /*environment*/) {
  if (quillomat_show_windows_on_page_canvas() == 0) return {{}, {"the page has no canvas for the window"}};
  return {{{"emscripten", "the page did not let SDL start its video"}}, {}};
}

}  // namespace quillomat
