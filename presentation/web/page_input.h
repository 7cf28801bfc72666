#pragma once

#include "presentation/input_queue.h"
#include "presentation/window_input.h"

namespace quillomat {

// The page's keys and pointer, as the program's window input, for as long as this lives (the page's listeners
// are in page_input.library.js). They arrive while the program sleeps, and wait here until it services its
// events.
//
// The page owns the keyboard and hands over the keys that are the program's, the ones typed while it started
// first, in order, once the window takes input: each typed character as the character it is, Escape as 27.
// Mouse and pen arrive as the pointer: a button pressed over the canvas captures it, so motion goes on
// arriving beyond the canvas until the release; a click and a double click are the browser's own (a click's
// count, which follows the visitor's system setting). A finger's tap is a click, two taps in quick succession
// a double click, and its drag is motion alone. Positions are in the canvas's own pixels however large the
// page shows it.
class PageInput {
 public:
  PageInput();
  ~PageInput();
  PageInput(const PageInput&) = delete;
  PageInput& operator=(const PageInput&) = delete;

  // Hands everything that arrived since the last time to `input`, in order.
  void deliver(WindowInput& input);

  // Where the page's listeners put what the user does.
  [[nodiscard]] WindowInput& arrivals() { return arrived_; }

 private:
  InputQueue arrived_;
};

}  // namespace quillomat
