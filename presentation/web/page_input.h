#pragma once

namespace quillomat {

// The page's keys and pointer, pushed into SDL's event queue as events of the kinds the desktop's window
// system gives, for as long as this lives (the listeners are in page_input.library.js).
//
// The page owns the keyboard and hands over the keys that are the program's, the ones typed while it
// started first, in order: typed characters arrive as text, Escape and the modifier keys as key events.
// Mouse and pen arrive as the pointer: a button pressed over the canvas captures it, so motion goes on
// arriving beyond the canvas until the release; presses count their clicks as SDL does. A finger's tap is a
// click and its drag is motion alone. Positions are in the canvas's own pixels however large the page shows
// it.
class PageInput {
 public:
  PageInput();
  ~PageInput();
  PageInput(const PageInput&) = delete;
  PageInput& operator=(const PageInput&) = delete;
};

}  // namespace quillomat
