/*
 * Finds windows by caption on an X display. The waits and the prefix lookup all start a
 * depth-first search at the root window, which reads each caption and tests whether the window can
 * be seen. Waiting is done by polling, as the tree is walked afresh each time. Windows may vanish
 * during a walk, so open_display installs an error handler that lets the failed call report this
 * by its result.
 */
#include "tests/support/x_window_finder.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <thread>

namespace quillomat::test {
namespace {

std::optional<std::string> text_property(Display& display, Window window, Atom property, Atom type) {
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long items = 0;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  // The length counts units of four bytes, so at most 4096 bytes are read and a longer caption
  // comes back cut off there.
  const int status = XGetWindowProperty(&display, window, property, 0, 1024, False, type, &actual_type,
                                        &actual_format, &items, &bytes_after, &data);
  std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
  // A property the window lacks still gives Success, but with the actual type None, so the type
  // comparison is what catches it.
  if (status != Success || actual_type != type || actual_format != 8 || data == nullptr) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data), items);
}

// IsViewable also requires every ancestor to be mapped, so a mapped window inside a hidden parent
// does not count. A window already gone gives zero and counts as not viewable.
bool viewable(Display& display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(&display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Walks the window tree depth first and returns the first viewable window whose caption passes `wanted`.
std::optional<Window> search(Display& display, Window window,
                             const std::function<bool(const std::string&)>& wanted) {
  if (const auto caption = window_caption(display, window);
      caption && wanted(*caption) && viewable(display, window))
    return window;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // A window that vanished before this call counts as having no match below it, and the walk goes
  // on with its siblings.
  if (XQueryTree(&display, window, &root, &parent, &children, &count) == 0) return std::nullopt;
  std::unique_ptr<Window, int (*)(void*)> owned(children, XFree);
  for (unsigned int i = 0; i < count; ++i)
    if (const auto found = search(display, children[i], wanted)) return found;
  return std::nullopt;
}

// A window may go away while the tree is walked or read; asking about it then is no failure of the test, and
// the call that asked reports it by its result. Any other error is a fault of the test itself. Xlib calls
// this from inside its own code, which must not be unwound, so that fault aborts rather than throws.
int ignore_vanished_windows(Display* /*display*/, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch)
    return 0;
  std::fprintf(stderr, "unexpected X error %d on request %d\n", error->error_code, error->request_code);
  std::abort();
}

}  // namespace

DisplayConnection open_display(const std::string& name) {
  DisplayConnection display(XOpenDisplay(name.c_str()));
  if (!display) throw std::runtime_error("XOpenDisplay: cannot open display " + name);
  // Xlib keeps one error handler for the whole process, so this one also serves connections opened
  // earlier and stays after this connection closes.
  XSetErrorHandler(ignore_vanished_windows);
  return display;
}

std::optional<std::string> window_caption(Display& display, Window window) {
  const Atom net_wm_name = XInternAtom(&display, "_NET_WM_NAME", False);
  const Atom utf8_string = XInternAtom(&display, "UTF8_STRING", False);
  if (auto name = text_property(display, window, net_wm_name, utf8_string)) return name;
  return text_property(display, window, XA_WM_NAME, XA_STRING);
}

std::optional<Window> wait_for_window(Display& display, const std::string& caption,
                                      std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto found = search(display, DefaultRootWindow(&display),
                              [&](const std::string& name) { return name == caption; });
    // The deadline is checked after the search, so even a timeout of zero looks once.
    if (found || std::chrono::steady_clock::now() >= deadline) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// rfind with position 0 can match only at the start of the caption; an empty prefix accepts any
// caption.
std::optional<Window> find_window_by_prefix(Display& display, const std::string& prefix) {
  return search(display, DefaultRootWindow(&display),
                [&](const std::string& name) { return name.rfind(prefix, 0) == 0; });
}

std::optional<Window> wait_for_program_window(Display& display, const std::string& caption,
                                              ChildProcess& program, std::chrono::milliseconds limit) {
  using namespace std::chrono_literals;
  for (const auto deadline = std::chrono::steady_clock::now() + limit;;) {
    // Waiting in slices of 200 ms lets the loop notice a program that ended without using up the
    // whole limit. The last slice may run past it: a limit of 500 ms can take a little over 600
    // ms.
    if (const auto found = wait_for_window(display, caption, 200ms)) return found;
    if (!program.running()) return std::nullopt;
    if (std::chrono::steady_clock::now() > deadline) {
      // Looked up only once time has run out, to make the message more telling. That window may
      // vanish before its caption is read again, which then shows as empty.
      const auto other = find_window_by_prefix(display, "Quillomat");
      throw std::runtime_error(
          "no window captioned exactly \"" + caption + "\"; " +
          (other ? "found \"" + window_caption(display, *other).value_or("") + "\"" : "no window at all") +
          "; program stderr: " + program.read_stderr());
    }
  }
}

}  // namespace quillomat::test
