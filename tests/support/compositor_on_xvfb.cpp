/*
 * Finds a compositor's output window on a private X server and gives it the keyboard. The wait
 * runs on a short-lived second connection: X events wake it, and each wake searches the root's
 * children again for a viewable window of the right size and caption. Window ids hold across the
 * whole X server, so the id found there is then used on the test's lasting connection to set the
 * focus.
 */
#include "tests/support/compositor_on_xvfb.h"

#include <X11/Xutil.h>

#include <memory>
#include <optional>

namespace quillomat::test {
namespace {

// The first viewable child of the root of that size whose caption is wanted.
std::optional<Window> output_window_on(Display& display,
                                       const std::function<bool(const std::string&)>& caption_wanted,
                                       int width, int height) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(&display, DefaultRootWindow(&display), &root, &parent, &children, &count) == 0)
    return std::nullopt;
  // Xlib allocates the list and the caller frees it; a null list, as a root without children
  // gives, is left alone by unique_ptr.
  std::unique_ptr<Window, int (*)(void*)> owned(children, XFree);
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(&display, children[i], &attributes) == 0 || attributes.map_state != IsViewable ||
        attributes.width != width || attributes.height != height)
      continue;
    // A window without a caption is offered as an empty one, so the predicate decides whether that
    // will do.
    if (caption_wanted(window_caption(display, children[i]).value_or(""))) return children[i];
  }
  return std::nullopt;
}

}  // namespace

// The members are built in the order declared, so the X server is there before the compositor and
// outlives it at destruction.
CompositorOnXvfb::CompositorOnXvfb(const std::string& program, WaylandCompositor::User user)
    : compositor_(program, user) {}

void CompositorOnXvfb::take_output_window(const std::function<bool(const std::string&)>& caption_wanted,
                                          int width, int height) {
  display_ = open_display(xvfb_.display_name());
  {
    // A connection of its own for the wait, woken by windows made, shown and resized on the screen and by
    // their captions; closed after, so that no events gather on the test's connection.
    const DisplayConnection watcher = open_display(xvfb_.display_name());
    Display& display = *watcher;
    // A caption is a property of the window itself, which the root's SubstructureNotifyMask does
    // not report, so each window needs this selection of its own.
    const auto watch_captions = [&](Window window) { XSelectInput(&display, window, PropertyChangeMask); };
    // Select on the root before listing its children: a window made between the two steps is then
    // listed or announced by CreateNotify. In the other order it could be missed.
    XSelectInput(&display, DefaultRootWindow(&display), SubstructureNotifyMask);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(&display, DefaultRootWindow(&display), &root, &parent, &children, &count) != 0) {
      for (unsigned int i = 0; i < count; ++i)
        watch_captions(children[i]);
      XFree(children);
    }
    XFlush(&display);
    const auto drain = [&] {
      while (XPending(&display) > 0) {
        XEvent event;
        XNextEvent(&display, &event);
        if (event.type == CreateNotify) watch_captions(event.xcreatewindow.window);
      }
      XFlush(&display);
    };
    compositor_.wait_until(
        [&] {
          const auto found = output_window_on(display, caption_wanted, width, height);
          if (found) output_window_ = *found;
          return found.has_value();
        },
        {{ConnectionNumber(&display), drain}},
        "showed no output window of " + std::to_string(width) + " x " + std::to_string(height) + " on " +
            xvfb_.display_name(),
        WaylandCompositor::start_limit);
  }
  // X refuses the focus to a window that is not viewable, which the search has already checked.
  // XSync then waits until the server has handled the request, so input sent after this call finds
  // the focus in place.
  XSetInputFocus(display_.get(), output_window_, RevertToParent, CurrentTime);
  XSync(display_.get(), False);
}

}  // namespace quillomat::test
