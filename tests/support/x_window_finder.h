#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/child_process.h"

namespace quillomat::test {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

// A connection to the X display named, e.g. ":3"; throws when it cannot be opened.
[[nodiscard]] DisplayConnection open_display(const std::string& name);

// The window's caption as the window manager would show it: _NET_WM_NAME, or WM_NAME where that is missing.
[[nodiscard]] std::optional<std::string> window_caption(Display& display, Window window);

// The first viewable top-level window (searched through the whole tree) whose caption is exactly `caption`,
// waiting up to `timeout` for it to appear.
[[nodiscard]] std::optional<Window> wait_for_window(Display& display, const std::string& caption,
                                                    std::chrono::milliseconds timeout);

// Any viewable window whose caption begins with `prefix`, for telling a wrong caption from no window.
[[nodiscard]] std::optional<Window> find_window_by_prefix(Display& display, const std::string& prefix);

// The window of a program just started, captioned exactly `caption`, waited for `limit` at most: none when
// the program ended before it showed one. Throws, naming the window of another caption it found (or none) and
// what the program wrote on stderr, when no window comes in time.
[[nodiscard]] std::optional<Window> wait_for_program_window(Display& display, const std::string& caption,
                                                            ChildProcess& program,
                                                            std::chrono::milliseconds limit);

}  // namespace quillomat::test
