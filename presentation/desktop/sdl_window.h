#pragma once

#include <string_view>

#include "presentation/desktop/desktop_window.h"
#include "presentation/desktop/display_choice.h"
#include "presentation/desktop/event_mapping.h"
#include "presentation/desktop/sdl_handles.h"
#include "presentation/desktop/sdl_video.h"

namespace quillomat {

// A window of the window system through SDL's video, whose client area is SDL's window surface, sent to the
// window system by SDL: on an X server and on the Windows desktop. Where that surface's pixel format is one
// the program draws in, the picture area is drawn on it directly; otherwise on a client of the program's
// own, whose changed parts are converted into the surface as they are sent.
class SdlWindow final : public DesktopWindow {
 public:
  // Starts SDL's video on the display `attempt` names and creates the window hidden. Fails with a
  // DisplayUnavailable when that display does not answer.
  SdlWindow(std::string_view caption, const DisplayAttempt& attempt);

  [[nodiscard]] Raster client() override;
  [[nodiscard]] std::chrono::nanoseconds refresh_period() const override;
  void show() override;
  void show_first_picture() override;
  void update(std::span<const Rect> parts) override;
  void deliver_input(WindowInput& input) override;

 private:
  // Takes the window's surface and the client drawn on, as the window is made and whenever SDL may have
  // made the surface anew.
  void take_surface();

  SdlVideo video_;
  WindowHandle window_;
  // The window's surface, SDL's own, valid until SDL makes it anew.
  SDL_Surface* surface_ = nullptr;
  // The program's own client, where the window's surface has a pixel format the program does not draw in.
  SurfaceHandle own_client_;
  // The window's surface or the own client, in its layout.
  Raster client_;
  EventMapping events_;
};

}  // namespace quillomat
