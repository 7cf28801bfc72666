#pragma once

#include "player/event_handlers.h"
#include "presentation/window_input.h"

namespace quillomat {

// What the window's input asks of the window itself.
class WindowRequests {
 public:
  virtual void repaint() = 0;
  [[noreturn]] virtual void close() = 0;

 protected:
  ~WindowRequests() = default;
};

// The window's input delivered to the picture area, which fills the client and takes every key: characters
// and clicks as they come, pointer motion over the inner area (or wherever a button pressed on the window
// is held) in the area's own units.
class PictureAreaInput final : public WindowInput {
 public:
  PictureAreaInput(EventHandlers& handlers, WindowRequests& window) : handlers_(handlers), window_(window) {}

  void typed(char16_t code) override;
  void pointer_moved(const PointerMotion& motion) override;
  void clicked() override;
  void double_clicked() override;
  void close_requested() override;
  void repaint_requested() override;

 private:
  EventHandlers& handlers_;
  WindowRequests& window_;
};

}  // namespace quillomat
