// Quillomat: plays the rendered frames of a mechanical assembly in one window, steered by keys and pointer.
#include <cstdio>
#include <exception>

#include "player/quillomat.h"
#include "presentation/quillomat_window.h"
#include "presentation/run_ended.h"

int main() {
  try {
    quillomat::QuillomatWindow window;
    quillomat::Quillomat form(window);
    window.show_window();
    form.Form_Activate();
  } catch (const quillomat::RunEnded&) {
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "quillomat: %s\n", failure.what());
    return 1;
  }
}
