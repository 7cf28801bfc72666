#include "presentation/linux/x_error_trap.h"

namespace quillomat {
namespace {

// The trap set last, which the handler reports to.
XErrorTrap* innermost_trap = nullptr;

}  // namespace

XErrorTrap::XErrorTrap(Display& display) : display_(display), outer_(innermost_trap) {
  // The errors of requests made before the trap reach the handler that was meant for them.
  XSync(&display_, False);
  first_request_ = NextRequest(&display_);
  innermost_trap = this;
  previous_ = XSetErrorHandler(&XErrorTrap::on_error);
}

XErrorTrap::~XErrorTrap() {
  XSync(&display_, False);
  XSetErrorHandler(previous_);
  innermost_trap = outer_;
}

bool XErrorTrap::caught_error() {
  XSync(&display_, False);
  return caught_;
}

int XErrorTrap::on_error(Display* display, XErrorEvent* error) {
  for (XErrorTrap* trap = innermost_trap; trap != nullptr; trap = trap->outer_) {
    if (display == &trap->display_ && error->serial >= trap->first_request_) {
      trap->caught_ = true;
      return 0;
    }
  }
  // Not a request of any trap: the handler that was there before the first trap decides, as it would have.
  XErrorTrap* outermost = innermost_trap;
  while (outermost != nullptr && outermost->outer_ != nullptr)
    outermost = outermost->outer_;
  return outermost != nullptr && outermost->previous_ != nullptr ? outermost->previous_(display, error) : 0;
}

}  // namespace quillomat
