#include "presentation/web/page_input.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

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

Uint32 focused_window_id() {
  SDL_Window* window = SDL_GetKeyboardFocus();
  if (window == nullptr) window = SDL_GetMouseFocus();
  return window != nullptr ? SDL_GetWindowID(window) : 0;
}

// An event the queue refuses (it is full) is lost, as the window system's would be.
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
  event.text.timestamp = SDL_GetTicks();
  event.text.windowID = quillomat::focused_window_id();
  const int length = quillomat::utf8_encode(code_point, event.text.text);
  event.text.text[length] = '\0';
  quillomat::push(event);
}

// `escape`: the key is Escape; any other key reports only the modifiers held.
EMSCRIPTEN_KEEPALIVE void quillomat_page_key(int down, int escape, int shift, int control, int alt) {
  SDL_Event event{};
  event.key.type = down != 0 ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.timestamp = SDL_GetTicks();
  event.key.windowID = quillomat::focused_window_id();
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
  event.motion.timestamp = SDL_GetTicks();
  event.motion.windowID = quillomat::focused_window_id();
  event.motion.state = static_cast<Uint32>(held);
  event.motion.x = x;
  event.motion.y = y;
  quillomat::push(event);
}

// `button`: SDL's number of the button (left 1, middle 2, right 3).
EMSCRIPTEN_KEEPALIVE void quillomat_page_button(int down, int button, int x, int y, int clicks) {
  SDL_Event event{};
  event.button.type = down != 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.timestamp = SDL_GetTicks();
  event.button.windowID = quillomat::focused_window_id();
  event.button.button = static_cast<Uint8>(button);
  event.button.state = down != 0 ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = static_cast<Uint8>(clicks);
  event.button.x = x;
  event.button.y = y;
  quillomat::push(event);
}

}  // extern "C"

// The listeners on the canvas (Module.canvas). (An EM_JS body goes through the C++ tokenizer, which would
// split `===`: comparisons here are `==` between values of one type.) The keys the program takes have their
// default action prevented; other keys keep theirs (Tab still moves the focus on).
EM_JS(int, quillomat_listen_to_page, (int double_click_ms, int double_click_radius), {
  var canvas = Module['canvas'];
  if (!canvas || !canvas.addEventListener) return 0;
  var commandKeys = ' +-*/,.';
  var sdlMask = function(buttons) {
    return (buttons & 1 ? 1 : 0) | (buttons & 4 ? 2 : 0) | (buttons & 2 ? 4 : 0);
  };
  var sdlButton = function(button) {
    return button == 0 ? 1 : button == 1 ? 2 : button == 2 ? 3 : 0;
  };
  var position = function(event) {
    var box = canvas.getBoundingClientRect();
    var x = box.width > 0 ? (event.clientX - box.left) * canvas.width / box.width : 0;
    var y = box.height > 0 ? (event.clientY - box.top) * canvas.height / box.height : 0;
    return [ Math.floor(x), Math.floor(y) ];
  };
  var last = {x : null, y : null};
  var press = {button : 0, time : -Infinity, x : 0, y : 0, clicks : 0};
  var held = 0;
  var motion = function(at) {
    if (at[0] == last.x && at[1] == last.y) return;
    last.x = at[0];
    last.y = at[1];
    _quillomat_page_motion(at[0], at[1], held);
  };
  var key = function(down, event) {
    _quillomat_page_key(down, event.key == 'Escape' ? 1 : 0, event.shiftKey ? 1 : 0, event.ctrlKey ? 1 : 0,
                        event.altKey ? 1 : 0);
  };
  var listeners = {'keydown' : function(event){
      var command = event.key == 'Escape' || (event.key.length == 1 && commandKeys.indexOf(event.key) >= 0);
  if (command && !event.ctrlKey && !event.metaKey && !event.altKey) event.preventDefault();
  key(1, event);
  var character = event.key.length <= 2 ? event.key.codePointAt(0) : 0;
  var typed = character >= 32 && String.fromCodePoint(character) == event.key;
  if (typed && !event.ctrlKey && !event.metaKey && !event.altKey) _quillomat_page_text(character);
    },
    'keyup': function(event) {
  key(0, event); },
    'pointerdown': function(event) {
  if (!event.isPrimary) return;
  var button = sdlButton(event.button);
  if (button == 0) return;
  event.preventDefault();
  canvas.focus();
  canvas.setPointerCapture(event.pointerId);
  var at = position(event);
  motion(at);
  var now = performance.now();
  var again = button == press.button && now - press.time <= double_click_ms &&
              Math.abs(at[0] - press.x) < double_click_radius &&
              Math.abs(at[1] - press.y) < double_click_radius;
  press = {
    button : button,
    time : now,
    x : at[0],
    y : at[1],
    clicks : again ? Math.min(press.clicks + 1, 255) : 1
  };
  held |= 1 << (button - 1);
  _quillomat_page_button(1, button, at[0], at[1], press.clicks);
    },
    'pointermove': function(event) {
  if (!event.isPrimary) return;
  held = sdlMask(event.buttons);
  motion(position(event));
    },
    'pointerup': function(event) {
  if (!event.isPrimary) return;
  var button = sdlButton(event.button);
  if (button == 0 || (held & (1 << (button - 1))) == 0) return;
  var at = position(event);
  motion(at);
  held &= ~(1 << (button - 1));
  _quillomat_page_button(0, button, at[0], at[1], button == press.button ? press.clicks : 1);
    },
    // The browser took the pointer away (a touch became a gesture): no release, as when a grab is broken.
    'pointercancel': function(event) {
  if (event.isPrimary) held = 0;
    },
    'contextmenu': function(event) {
  event.preventDefault(); }
}
;
for (var type in listeners)
  canvas.addEventListener(type, listeners[type]);
Module['quillomatListeners'] = listeners;
return 1;
});

EM_JS(void, quillomat_stop_listening_to_page, (), {
  var canvas = Module['canvas'];
  var listeners = Module['quillomatListeners'];
  if (!canvas || !listeners) return;
  for (var type in listeners)
    canvas.removeEventListener(type, listeners[type]);
  delete Module['quillomatListeners'];
});

namespace quillomat {

PageInput::PageInput() {
  // SDL's listeners: the keyboard on the whole page, buttons released anywhere on it, the mouse, the wheel
  // and touches on the canvas ("#canvas", display_choice_web.cpp).
  constexpr const char* canvas = "#canvas";
  (void)emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 0, nullptr);
  (void)emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 0, nullptr);
  (void)emscripten_set_keypress_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 0, nullptr);
  (void)emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, 0, nullptr);
  (void)emscripten_set_mousemove_callback(canvas, nullptr, 0, nullptr);
  (void)emscripten_set_mousedown_callback(canvas, nullptr, 0, nullptr);
  (void)emscripten_set_mouseenter_callback(canvas, nullptr, 0, nullptr);
  (void)emscripten_set_mouseleave_callback(canvas, nullptr, 0, nullptr);
  (void)emscripten_set_wheel_callback(canvas, nullptr, 0, nullptr);
  (void)emscripten_set_touchstart_callback(canvas, nullptr, 0, nullptr);
  (void)emscripten_set_touchend_callback(canvas, nullptr, 0, nullptr);
  (void)emscripten_set_touchmove_callback(canvas, nullptr, 0, nullptr);
  (void)emscripten_set_touchcancel_callback(canvas, nullptr, 0, nullptr);
  if (quillomat_listen_to_page(double_click_milliseconds, double_click_radius) == 0)
    throw PresentationFailure("the page has no canvas for the window");
}

PageInput::~PageInput() {
  quillomat_stop_listening_to_page();
}

}  // namespace quillomat
