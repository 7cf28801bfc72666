/*
 * Collects what the page's listeners report in the PageInput's queue until deliver() passes it on.
 * The listeners hold a plain pointer to that object, so it must stay at one address from its
 * construction until its destructor stops them.
 */
#include "presentation/web/page_input.h"

#include <emscripten.h>

#include "presentation/presentation_failure.h"

// The page's side, in page_input.library.js: it calls the functions below with the PageInput it was given.
extern "C" {
int quillomat_listen_to_page(quillomat::PageInput* input);
void quillomat_stop_listening_to_page();

EMSCRIPTEN_KEEPALIVE void quillomat_page_typed(quillomat::PageInput* input, int code) {
  // Keeps the low 16 bits only, so a character beyond them has to arrive as two calls.
  input->arrivals().typed(static_cast<char16_t>(code));
}

EMSCRIPTEN_KEEPALIVE void quillomat_page_pointer(quillomat::PageInput* input, int x, int y, int captured) {
  input->arrivals().pointer_moved({x, y, captured != 0});
}

EMSCRIPTEN_KEEPALIVE void quillomat_page_clicked(quillomat::PageInput* input) {
  input->arrivals().clicked();
}

EMSCRIPTEN_KEEPALIVE void quillomat_page_double_clicked(quillomat::PageInput* input) {
  input->arrivals().double_clicked();
}
}

namespace quillomat {

PageInput::PageInput() {
  // A throw here means the destructor does not run, so nothing is stopped after a refused start.
  if (quillomat_listen_to_page(this) == 0)
    throw PresentationFailure("the page has no canvas or keyboard for the window");
}

PageInput::~PageInput() {
  quillomat_stop_listening_to_page();
}

void PageInput::deliver(WindowInput& input) {
  arrived_.deliver_to(input);
}

}  // namespace quillomat
