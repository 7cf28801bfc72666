#include "presentation/web/page_input.h"

#include <SDL.h>
#include <emscripten.h>

#include "presentation/presentation_failure.h"

namespace quillomat {
namespace {

// Each press within this time and distance of the one before, with the same button, counts one click more:
// SDL's own defaults.
constexpr int double_click_milliseconds = 500;
constexpr int double_click_radius = 32;

SDL_Keymod modifiers(int shift, int control, int alt) {
  int mod = KMOD_NONE;
  if (shift != 0) mod |= KMOD_LSHIFT;
  if (control != 0) mod |= KMOD_LCTRL;
  if (alt != 0) mod |= KMOD_LALT;
  return static_cast<SDL_Keymod>(mod);
}

// An event the queue refuses (it is full) is lost, as the window system's would be. The window has no SDL
// window, so the event names none.
void push(SDL_Event& event) {
  (void)SDL_PushEvent(&event);
}

int utf8_encode(unsigned code_point, char* out) {
  if (code_point < 0x80) {
    out[0] = static_cast<char>(code_point);
    return 1;
  }
  if (code_point < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code_point >> 6));
    out[1] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 2;
  }
  if (code_point < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code_point >> 12));
    out[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (code_point >> 18));
  out[1] = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code_point & 0x3F));
  return 4;
}

}  // namespace
}  // namespace quillomat

// Called by the listeners below, between the program's turns, while it sleeps.
extern "C" {

EMSCRIPTEN_KEEPALIVE void quillomat_page_text(unsigned code_point) {
  SDL_Event event{};
  event.text.type = SDL_TEXTINPUT;
  const int length = quillomat::utf8_encode(code_point, event.text.text);
  event.text.text[length] = '\0';
  quillomat::push(event);
}

// `escape`: the key is Escape; any other key reports only the modifiers held.
EMSCRIPTEN_KEEPALIVE void quillomat_page_key(int down, int escape, int shift, int control, int alt) {
  SDL_Event event{};
  event.key.type = down != 0 ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down != 0 ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = escape != 0 ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_UNKNOWN;
  event.key.keysym.sym = escape != 0 ? SDLK_ESCAPE : SDLK_UNKNOWN;
  event.key.keysym.mod = static_cast<Uint16>(quillomat::modifiers(shift, control, alt));
  quillomat::push(event);
}

// `held`: SDL's mask of the buttons held after the motion.
EMSCRIPTEN_KEEPALIVE void quillomat_page_motion(int x, int y, int held) {
  SDL_Event event{};
  event.motion.type = SDL_MOUSEMOTION;
  event.motion.state = static_cast<Uint32>(held);
  event.motion.x = x;
  event.motion.y = y;
  quillomat::push(event);
}

// `button`: SDL's number of the button (left 1, middle 2, right 3).
EMSCRIPTEN_KEEPALIVE void quillomat_page_button(int down, int button, int x, int y, int clicks) {
  SDL_Event event{};
  event.button.type = down != 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = static_cast<Uint8>(button);
  event.button.state = down != 0 ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = static_cast<Uint8>(clicks);
  event.button.x = x;
  event.button.y = y;
  quillomat::push(event);
}

}  // extern "C"

// The page's side, in page_input.library.js.
extern "C" {
int quillomat_listen_to_page(int double_click_milliseconds, int double_click_radius);
void quillomat_stop_listening_to_page();
}

namespace quillomat {

PageInput::PageInput() {
  if (quillomat_listen_to_page(double_click_milliseconds, double_click_radius) == 0)
    throw PresentationFailure("the page has no canvas or keyboard for the window");
}

PageInput::~PageInput() {
  quillomat_stop_listening_to_page();
}

}  // namespace quillomat
