#include "presentation/desktop/event_mapping.h"

#include "presentation/desktop/text_input.h"

namespace quillomat {
namespace {

// Whether the event asks for the window to close.
bool is_close_request(const SDL_Event& event) {
  return event.type == SDL_QUIT ||
         (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

constexpr char16_t escape_code = 27;

}  // namespace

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
      // Escape types no text, yet it is the one control character the picture area acts on.
      if (event.key.keysym.sym == SDLK_ESCAPE) input.typed(escape_code);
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
  input.pointer_moved({motion.x, motion.y, clicks_.captured()});
}

}  // namespace quillomat
