#pragma once

struct SDL_Window;

namespace quillomat {

// Waits until the display shows the window's first picture, which SDL has just sent, or a quarter of a second
// at most, should the display not show the window at all (it is hidden, say). An X server has drawn the
// picture when SDL's update returns; a Wayland compositor shows a committed picture at its next repaint, and
// a picture committed before that is never seen: without the wait the fill's frame 0 would be replaced by the
// run's first frame within the same repaint.
void wait_until_first_picture_is_shown(SDL_Window& window);

}  // namespace quillomat
