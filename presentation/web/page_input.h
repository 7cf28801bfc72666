#pragma once

namespace quillomat {

// The page's keys and pointer, delivered to the window as SDL events of the kinds the desktop's window
// system gives, from listeners on the page's canvas for as long as this lives.
//
// SDL's emscripten driver listens to the keyboard on the whole page and to mouse buttons released anywhere on
// it, follows the mouse only over the canvas and turns touches into touch events: those listeners are
// removed, and these take their place. Typed characters arrive as text, Escape and the modifier keys as key
// events; the keys the program takes do nothing else while the canvas has the focus (no scrolling, no quick
// find). Mouse, pen and touch arrive alike as the pointer: a button pressed over the canvas captures it, so
// motion goes on arriving beyond the canvas until the release; presses count their clicks as SDL does, and
// positions are in the canvas's own pixels however large the page shows it.
class PageInput {
 public:
  PageInput();
  ~PageInput();
  PageInput(const PageInput&) = delete;
  PageInput& operator=(const PageInput&) = delete;
};

}  // namespace quillomat
