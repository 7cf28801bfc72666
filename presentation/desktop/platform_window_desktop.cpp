// The platform window on the desktop: the window the platform opens on its display.
#include <memory>

#include "presentation/desktop/desktop_window.h"
#include "presentation/picture_area.h"
#include "presentation/platform_window.h"

namespace quillomat {

// XRGB8888 in memory on a little-endian machine: what a window on a 24-bit X display has, what the Windows
// desktop gives a window's surface, and what the program's Wayland window draws in.
const PixelLayout PlatformWindow::expected_layout = PixelLayout::bgra;

struct PlatformWindow::Parts {
  std::unique_ptr<DesktopWindow> window;
};

PlatformWindow::PlatformWindow(std::string_view caption)
    : parts_(std::make_unique<Parts>(Parts{open_desktop_window(caption)})) {}

PlatformWindow::~PlatformWindow() = default;

Raster PlatformWindow::client() {
  return parts_->window->client();
}

std::chrono::nanoseconds PlatformWindow::refresh_period() const {
  return parts_->window->refresh_period();
}

void PlatformWindow::show() {
  parts_->window->show();
}

void PlatformWindow::show_first_picture() {
  parts_->window->show_first_picture();
}

void PlatformWindow::update() {
  const Rect whole{0, 0, picture_area::client_width, picture_area::client_height};
  parts_->window->update(std::span(&whole, 1));
}

void PlatformWindow::update(std::span<const Rect> parts) {
  parts_->window->update(parts);
}

// The window system gives the window the user's input from the moment it is shown.
void PlatformWindow::take_input_from_now_on() {}

void PlatformWindow::deliver_input(WindowInput& input) {
  parts_->window->deliver_input(input);
}

}  // namespace quillomat
