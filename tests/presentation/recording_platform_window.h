#pragma once

// A platform window of the tests' own, linked in place of the platform's: PlatformWindow is one class whose
// parts each platform defines (presentation/platform_window.h), and this file defines them for a test. It
// records what it is asked, keeps what reached the "screen", and hands over the input a test gives it.
#include <optional>
#include <ostream>
#include <vector>

#include "presentation/platform_window.h"
#include "presentation/window_input.h"
#include "tests/presentation/owned_raster.h"

namespace quillomat::test {

// A call the window was asked, with the parts an update sent.
struct WindowCall {
  enum Kind { show, show_first_picture, update, take_input_from_now_on, deliver_input } kind;
  std::vector<Rect> parts;  // for an update: the parts sent (the whole client for update() without parts)
};
std::ostream& operator<<(std::ostream& out, WindowCall::Kind kind);

// Input the window hands over at its next deliver_input.
struct HandedInput {
  enum Kind { key, close_request, repaint_request } kind;
  char16_t code = 0;  // a key's
};

// What the one platform window alive was asked, and what it shows.
class RecordedWindow {
 public:
  // Made by the platform window alone.
  RecordedWindow();

  // The platform window alive; throws when there is none.
  static RecordedWindow& current();

  [[nodiscard]] std::vector<WindowCall::Kind> kinds() const;

  // The client area the program draws on, in the window's expected layout.
  OwnedRaster client;
  // What reached the screen: the client as each show_first_picture() and update() sent it.
  OwnedRaster screen;
  // The client as it was when show_first_picture() was said.
  std::optional<OwnedRaster> first_picture;
  std::vector<WindowCall> calls;
  // Handed over, all of it in order, at the next deliver_input.
  std::vector<HandedInput> input;
};

}  // namespace quillomat::test
