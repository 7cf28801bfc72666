/*
 * Passes window input straight on to the player's handlers, and close and repaint requests back to
 * the window.
 */
#include "presentation/picture_area_input.h"

#include "presentation/picture_area.h"

namespace quillomat {

void PictureAreaInput::typed(char16_t code) {
  handlers_.Picture1_KeyPress(code);
}

// Captured motion is not clamped, so units can be negative: client x 0 gives -2 * 512 / 508, about
// -2.02.
void PictureAreaInput::pointer_moved(const PointerMotion& motion) {
  if (!motion.captured && !picture_area::inner_contains(motion.x, motion.y)) return;
  // The handler takes the buttons and modifier keys held, and ignores them.
  handlers_.Picture1_MouseMove(0, 0, picture_area::unit_x(motion.x), picture_area::unit_y(motion.y));
}

void PictureAreaInput::clicked() {
  handlers_.Picture1_Click();
}

void PictureAreaInput::double_clicked() {
  handlers_.Picture1_DblClick();
}

// close() is noreturn, so nothing placed after it would run.
void PictureAreaInput::close_requested() {
  window_.close();
}

void PictureAreaInput::repaint_requested() {
  window_.repaint();
}

}  // namespace quillomat
