#include "presentation/desktop/event_mapping.h"

#include "presentation/desktop/text_input.h"
#include "presentation/picture_area.h"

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
      deliver_press(event.button, input);
      break;
    case SDL_MOUSEBUTTONUP:
      deliver_release(event.button, input);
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
  held_from_area_ &= motion.state;
  input.pointer_moved({motion.x, motion.y, held_from_area_ != 0});
}

void EventMapping::deliver_press(const SDL_MouseButtonEvent& press, WindowInput& input) {
  if (!picture_area::contains(press.x, press.y)) return;
  const Uint32 button = SDL_BUTTON(press.button);
  held_from_area_ |= button;
  // Every second press in a row is a double click; the click of the first was delivered on its release.
  if (press.clicks >= 2 && press.clicks % 2 == 0) {
    double_click_presses_ |= button;
    input.double_clicked();
  } else {
    double_click_presses_ &= ~button;
  }
}

void EventMapping::deliver_release(const SDL_MouseButtonEvent& release, WindowInput& input) {
  const Uint32 button = SDL_BUTTON(release.button);
  const bool pressed_over_area = (held_from_area_ & button) != 0;
  const bool ends_double_click = (double_click_presses_ & button) != 0;
  held_from_area_ &= ~button;
  double_click_presses_ &= ~button;
  if (pressed_over_area && !ends_double_click && picture_area::contains(release.x, release.y))
    input.clicked();
}

}  // namespace quillomat
