#include "presentation/desktop/click_delivery.h"

#include "presentation/picture_area.h"

namespace quillomat {
namespace {

// The button's bit in a mask, none for a button beyond the mask's 32.
std::uint32_t button_bit(int button) {
  if (button < 1 || button > 32) return 0;
  return std::uint32_t{1} << (button - 1);
}

}  // namespace

void ClickDelivery::press(int button, int x, int y, int clicks, WindowInput& input) {
  if (!picture_area::contains(x, y)) return;
  const std::uint32_t bit = button_bit(button);
  held_from_area_ |= bit;
  // Every second press in a row is a double click; the click of the first was delivered on its release.
  if (clicks >= 2 && clicks % 2 == 0) {
    double_click_presses_ |= bit;
    input.double_clicked();
  } else {
    double_click_presses_ &= ~bit;
  }
}

void ClickDelivery::release(int button, int x, int y, WindowInput& input) {
  const std::uint32_t bit = button_bit(button);
  const bool pressed_over_area = (held_from_area_ & bit) != 0;
  const bool ends_double_click = (double_click_presses_ & bit) != 0;
  held_from_area_ &= ~bit;
  double_click_presses_ &= ~bit;
  if (pressed_over_area && !ends_double_click && picture_area::contains(x, y)) input.clicked();
}

void ClickDelivery::buttons_released_elsewhere(std::uint32_t buttons) {
  held_from_area_ &= ~buttons;
  double_click_presses_ &= ~buttons;
}

}  // namespace quillomat
