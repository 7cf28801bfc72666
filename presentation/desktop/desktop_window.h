#pragma once

#include <chrono>
#include <memory>
#include <span>
#include <string_view>

#include "presentation/raster.h"
#include "presentation/window_input.h"

namespace quillomat {

// A window of the desktop's window system, as the platform window uses it (presentation/platform_window.h
// says what each call does): the window SDL makes on an X server or the Windows desktop, or the program's own
// on a Wayland compositor.
class DesktopWindow {
 public:
  virtual ~DesktopWindow() = default;

  [[nodiscard]] virtual Raster client() = 0;
  [[nodiscard]] virtual std::chrono::nanoseconds refresh_period() const = 0;
  virtual void show() = 0;
  virtual void show_first_picture() = 0;
  virtual void update(std::span<const Rect> parts) = 0;
  virtual void deliver_input(WindowInput& input) = 0;
};

// Opens the window, hidden, on the first display of the platform's choice that answers (on Linux a Wayland
// compositor or an X server, on Windows the desktop), with `caption` as its title. Fails with a
// PresentationFailure naming each display tried when none does. One implementation per platform.
[[nodiscard]] std::unique_ptr<DesktopWindow> open_desktop_window(std::string_view caption);

}  // namespace quillomat
