#include "tests/support/xsettings_daemon.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "tests/support/x_window_finder.h"

namespace quillomat::test {
namespace {

constexpr auto start_limit = std::chrono::seconds(10);

}  // namespace

XsettingsDaemon::XsettingsDaemon(const std::string& display_name, const std::vector<std::string>& settings) {
  const std::string config = folder_.path() + "/xsettingsd.conf";
  {
    std::ofstream file(config);
    for (const auto& setting : settings)
      file << setting << '\n';
    if (!file.flush()) throw std::runtime_error("could not write " + config);
  }

  // The daemon writes its property, takes the selection and then tells every client so with a MANAGER
  // message to the root window; the test's connection listens for it from before the daemon starts.
  DisplayConnection display = open_display(display_name);
  const Atom selection = XInternAtom(display.get(), "_XSETTINGS_S0", False);
  XSelectInput(display.get(), DefaultRootWindow(display.get()), StructureNotifyMask);
  XSync(display.get(), False);

  auto environment = environment_without({"DISPLAY"});
  environment.push_back("DISPLAY=" + display_name);
  daemon_ = std::make_unique<ChildProcess>(std::vector<std::string>{"xsettingsd", "-s", "0", "-c", config},
                                           environment, true);

  const auto deadline = std::chrono::steady_clock::now() + start_limit;
  while (XGetSelectionOwner(display.get(), selection) == None) {
    if (!daemon_->running())
      throw std::runtime_error("xsettingsd ended before it owned the selection: " + daemon_->read_stderr());
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      throw std::runtime_error("xsettingsd did not own the selection in time: " + daemon_->read_stderr());
    // Wakes at the daemon's message (or any other event on the root window) to look again.
    if (XPending(display.get()) == 0) {
      pollfd readable{ConnectionNumber(display.get()), POLLIN, 0};
      (void)poll(&readable, 1, static_cast<int>(left.count()));
    }
    while (XPending(display.get()) != 0) {
      XEvent event;
      XNextEvent(display.get(), &event);
    }
  }
}

}  // namespace quillomat::test
