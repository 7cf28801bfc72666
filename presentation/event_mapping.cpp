#include "presentation/event_mapping.h"

#include "presentation/picture_area.h"
#include "presentation/text_input.h"

namespace quillomat {
namespace {

constexpr char16_t escape_code = 27;

// Buttons held, as the handlers count them: left 1, right 2, middle 4.
std::int16_t button_code(Uint32 sdl_buttons) {
  std::int16_t code = 0;
  if ((sdl_buttons & SDL_BUTTON_LMASK) != 0) code |= 1;
  if ((sdl_buttons & SDL_BUTTON_RMASK) != 0) code |= 2;
  if ((sdl_buttons & SDL_BUTTON_MMASK) != 0) code |= 4;
  return code;
}

// Modifier keys held, as the handlers count them: shift 1, control 2, alt 4.
std::int16_t modifier_code(Uint16 sdl_modifiers) {
  std::int16_t code = 0;
  if ((sdl_modifiers & KMOD_SHIFT) != 0) code |= 1;
  if ((sdl_modifiers & KMOD_CTRL) != 0) code |= 2;
  if ((sdl_modifiers & KMOD_ALT) != 0) code |= 4;
  return code;
}

}  // namespace

WindowRequest EventMapping::deliver(const SDL_Event& event, EventHandlers& handlers) {
  switch (event.type) {
    case SDL_TEXTINPUT:
      for (const char16_t code : utf16_code_units(event.text.text))
        handlers.Picture1_KeyPress(code);
      break;
    case SDL_KEYDOWN:
      modifiers_ = modifier_code(event.key.keysym.mod);
      // Escape types no text, yet it is the one control character the picture area acts on.
      if (event.key.keysym.sym == SDLK_ESCAPE) handlers.Picture1_KeyPress(escape_code);
      break;
    case SDL_KEYUP:
      modifiers_ = modifier_code(event.key.keysym.mod);
      break;
    case SDL_MOUSEMOTION:
      deliver_motion(event.motion, handlers);
      break;
    case SDL_MOUSEBUTTONDOWN:
      deliver_press(event.button, handlers);
      break;
    case SDL_MOUSEBUTTONUP:
      deliver_release(event.button, handlers);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) return WindowRequest::repaint;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return WindowRequest::close;
      break;
    case SDL_QUIT:
      return WindowRequest::close;
    default:
      break;
  }
  return WindowRequest::none;
}

void EventMapping::deliver_motion(const SDL_MouseMotionEvent& motion, EventHandlers& handlers) {
  // A release the window never saw (its grab was broken) must not keep the pointer bound to the area.
  held_from_area_ &= motion.state;
  if (!picture_area::inner_contains(motion.x, motion.y) && held_from_area_ == 0) return;
  handlers.Picture1_MouseMove(button_code(motion.state), modifiers_, picture_area::unit_x(motion.x),
                              picture_area::unit_y(motion.y));
}

void EventMapping::deliver_press(const SDL_MouseButtonEvent& press, EventHandlers& handlers) {
  if (!picture_area::contains(press.x, press.y)) return;
  const Uint32 button = SDL_BUTTON(press.button);
  held_from_area_ |= button;
  // Every second press in a row is a double click; the click of the first was delivered on its release.
  if (press.clicks >= 2 && press.clicks % 2 == 0) {
    double_click_presses_ |= button;
    handlers.Picture1_DblClick();
  } else {
    double_click_presses_ &= ~button;
  }
}

void EventMapping::deliver_release(const SDL_MouseButtonEvent& release, EventHandlers& handlers) {
  const Uint32 button = SDL_BUTTON(release.button);
  const bool pressed_over_area = (held_from_area_ & button) != 0;
  const bool ends_double_click = (double_click_presses_ & button) != 0;
  held_from_area_ &= ~button;
  double_click_presses_ &= ~button;
  if (pressed_over_area && !ends_double_click && picture_area::contains(release.x, release.y))
    handlers.Picture1_Click();
}

}  // namespace quillomat
