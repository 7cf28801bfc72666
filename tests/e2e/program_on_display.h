#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/x_window_finder.h"
#include "tests/support/xvfb_server.h"

namespace quillomat::test {

// The program started on a private X server of its own, with its window found. Keys given to the
// constructor are typed into the window before the program plays its first turn, so that the program takes
// them while it fills its frame table. Variables given as "NAME=value" in `also_set` are added to the
// program's environment (a Wayland display beside the X server, say). `prepare_display`, when given, runs
// once the X server is up and before the program starts: there a test starts what a desktop would have
// running on the display (its settings daemon, say). `depth` is the X server's bits a pixel. Throws, naming
// what it found instead, when no window carries the program's caption in time. Everything is stopped when
// this goes out of scope.
class ProgramOnDisplay {
 public:
  explicit ProgramOnDisplay(const std::vector<KeySym>& typed_while_loading = {},
                            const std::vector<std::string>& also_set = {},
                            const std::function<void(const XvfbServer&)>& prepare_display = {},
                            int depth = 24);

  [[nodiscard]] Display& display() { return *display_; }
  // The program's window; 0 when the program ended before it showed one (keys typed while it loaded may end
  // it).
  [[nodiscard]] Window window() const { return window_; }
  [[nodiscard]] ChildProcess& program() { return *program_; }
  [[nodiscard]] XvfbServer& server() { return server_; }

  // Closes the test's own connection to the server, so that the server can be killed under the program.
  void disconnect() { display_.reset(); }

 private:
  XvfbServer server_;
  std::unique_ptr<ChildProcess> program_;
  DisplayConnection display_;
  Window window_ = 0;
};

}  // namespace quillomat::test
