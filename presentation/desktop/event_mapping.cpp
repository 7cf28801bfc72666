#include "presentation/desktop/event_mapping.h"

#include "presentation/desktop/text_input.h"

namespace quillomat {
namespace {

constexpr char16_t escape_code = 27;

// Buttons held, as the program counts them: left 1, right 2, middle 4.
std::int16_t button_code(Uint32 sdl_buttons) {
  std::int16_t code = 0;
  if ((sdl_buttons & SDL_BUTTON_LMASK) != 0) code |= 1;
  if ((sdl_buttons & SDL_BUTTON_RMASK) != 0) code |= 2;
  if ((sdl_buttons & SDL_BUTTON_MMASK) != 0) code |= 4;
  return code;
}

// Modifier keys held, as the program counts them: shift 1, control 2, alt 4.
std::int16_t modifier_code(Uint16 sdl_modifiers) {
  std::int16_t code = 0;
  if ((sdl_modifiers & KMOD_SHIFT) != 0) code |= 1;
  if ((sdl_modifiers & KMOD_CTRL) != 0) code |= 2;
  if ((sdl_modifiers & KMOD_ALT) != 0) code |= 4;
  return code;
}

}  // namespace

bool is_close_request(const SDL_Event& event) {
  return event.type == SDL_QUIT ||
         (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

void EventMapping::deliver(const SDL_Event& event, WindowInput& input) {
  if (is_close_request(event)) {
    input.close_requested();
    return;
  }
  switch (event.type) {
    case SDL_TEXTINPUT:
      for (const char16_t code : utf16_code_units(event.text.text))
        input.typed(code);
      break;
    case SDL_KEYDOWN:
      modifiers_ = modifier_code(event.key.keysym.mod);
      // Escape types no text, yet it is the one control character the picture area acts on.
      if (event.key.keysym.sym == SDLK_ESCAPE) input.typed(escape_code);
      break;
    case SDL_KEYUP:
      modifiers_ = modifier_code(event.key.keysym.mod);
      break;
    case SDL_MOUSEMOTION:
      deliver_motion(event.motion, input);
      break;
    case SDL_MOUSEBUTTONDOWN:
      clicks_.press(event.button.button, event.button.x, event.button.y, event.button.clicks, input);
      break;
    case SDL_MOUSEBUTTONUP:
      clicks_.release(event.button.button, event.button.x, event.button.y, input);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) input.repaint_requested();
      break;
    default:
      break;
  }
}

void EventMapping::deliver_motion(const SDL_MouseMotionEvent& motion, WindowInput& input) {
  // A release the window never saw (its grab was broken) must not keep the pointer bound to the area.
  clicks_.buttons_released_elsewhere(~motion.state);
  input.pointer_moved({motion.x, motion.y, button_code(motion.state), modifiers_, clicks_.captured()});
}

}  // namespace quillomat
