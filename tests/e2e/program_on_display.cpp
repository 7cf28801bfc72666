#include "tests/e2e/program_on_display.h"

#include <X11/extensions/XTest.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "quillomat/caption.h"
#include "tests/support/program_environment.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

const std::string caption{quillomat::window_caption};
constexpr auto window_limit = 10s;
constexpr int client_width = 512;
constexpr int client_height = 384;
constexpr int attempts_to_type_while_loading = 3;

// The program showed its window before the keys could be typed: it was quicker than the test, which is no
// fault of the program; another start is made.
struct TooLateToType {};

// The next event of the connection, waiting at most `limit` for one.
std::optional<XEvent> next_event(Display& display, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (XPending(&display) == 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd readable{ConnectionNumber(&display), POLLIN, 0};
    poll(&readable, 1, static_cast<int>(left.count()));
  }
  XEvent event;
  XNextEvent(&display, &event);
  return event;
}

// The program's top-level window, as the server reports its creation.
Window wait_for_created_window(Display& watcher) {
  const auto deadline = std::chrono::steady_clock::now() + window_limit;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto event = next_event(watcher, 100ms);
    if (!event || event->type != CreateNotify) continue;
    const XCreateWindowEvent& created = event->xcreatewindow;
    if (created.parent == DefaultRootWindow(&watcher) && !created.override_redirect &&
        created.width == client_width && created.height == client_height)
      return created.window;
  }
  throw std::runtime_error("the program created no window of 512 x 384 in time");
}

XWindowAttributes attributes_of(Display& display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(&display, window, &attributes) == 0)
    throw std::runtime_error("XGetWindowAttributes failed on the program's new window");
  return attributes;
}

// The program creates its window hidden, asks for its events, captions it, then shows it and fills its
// frame table, servicing events in between, before its first turn. Holding the server once the program has
// asked for key events and before it shows the window, the window is put on screen from here, given the
// focus, and the keys are typed into it; the program finds them waiting when it first services events,
// which is during the fill.
void type_before_first_turn(Display& watcher, const std::vector<KeySym>& keys) {
  const Window created = wait_for_created_window(watcher);
  constexpr long program_mask = KeyPressMask | FocusChangeMask;
  XGrabServer(&watcher);
  // Its property changes (the caption follows the event mask) wake the test up to look again.
  XSelectInput(&watcher, created, PropertyChangeMask | StructureNotifyMask);
  for (const auto deadline = std::chrono::steady_clock::now() + window_limit;;) {
    const XWindowAttributes attributes = attributes_of(watcher, created);
    if (attributes.map_state != IsUnmapped) {
      XUngrabServer(&watcher);
      XSync(&watcher, False);
      throw TooLateToType{};
    }
    if ((attributes.all_event_masks & program_mask) == program_mask) break;
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the program's window never asked for key events");
    XUngrabServer(&watcher);
    XFlush(&watcher);
    (void)next_event(watcher, 50ms);
    XGrabServer(&watcher);
  }
  XMapWindow(&watcher, created);
  XSetInputFocus(&watcher, created, RevertToParent, CurrentTime);
  for (const KeySym key : keys) {
    const KeyCode code = XKeysymToKeycode(&watcher, key);
    if (code == 0) throw std::runtime_error("XKeysymToKeycode: no key for keysym " + std::to_string(key));
    if (XTestFakeKeyEvent(&watcher, code, True, CurrentTime) == 0 ||
        XTestFakeKeyEvent(&watcher, code, False, CurrentTime) == 0)
      throw std::runtime_error("XTestFakeKeyEvent failed");
  }
  XSync(&watcher, False);
  XUngrabServer(&watcher);
  XSync(&watcher, False);
}

}  // namespace

ProgramOnDisplay::ProgramOnDisplay(const std::vector<KeySym>& typed_while_loading,
                                   const std::vector<std::string>& also_set,
                                   const std::function<void(const XvfbServer&)>& prepare_display, int depth)
    : server_(depth) {
  if (prepare_display) prepare_display(server_);
  for (int attempt = 1;; ++attempt) {
    DisplayConnection watcher = open_display(server_.display_name());
    XSelectInput(watcher.get(), DefaultRootWindow(watcher.get()), SubstructureNotifyMask);
    XSync(watcher.get(), False);
    program_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{QUILLOMAT_PROGRAM},
        with_variables(program_environment(server_.display_name()), also_set), true);
    if (typed_while_loading.empty()) break;
    try {
      type_before_first_turn(*watcher, typed_while_loading);
      break;
    } catch (const TooLateToType&) {
      std::fprintf(stderr,
                   "the program showed its window before the keys could be typed; starting it again\n");
      if (attempt == attempts_to_type_while_loading)
        throw std::runtime_error("the program showed its window before the keys could be typed, " +
                                 std::to_string(attempt) + " times");
    }
  }

  display_ = open_display(server_.display_name());
  // Keys typed while it loaded may end the program before its window is found.
  window_ = wait_for_program_window(*display_, caption, *program_, window_limit).value_or(0);
}

}  // namespace quillomat::test
