// The X error trap: an error of a request inside it is the trap's and ends nothing; errors outside it go to
// the handler that was there before, which is back once the trap is gone.
// Xlib defines macros such as None and Bool that clash with the test framework's names: it comes first.
#include <gtest/gtest.h>

#include "presentation/linux/x_error_trap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "tests/support/x_window_finder.h"
#include "tests/support/xvfb_server.h"

namespace quillomat {
namespace {

int errors_seen_by_the_test = 0;

int count_error(Display* /*display*/, XErrorEvent* /*error*/) {
  ++errors_seen_by_the_test;
  return 0;
}

// A server, a connection, and the test's own handler in place of Xlib's default, which would end the test
// at the first error that escapes a trap. The handler before the test is put back after it.
class XErrorTrapTest : public testing::Test {
 protected:
  void SetUp() override {
    errors_seen_by_the_test = 0;
    before_ = XSetErrorHandler(count_error);
    // A window that existed and no longer does: what an owner that went away leaves.
    gone_ = XCreateSimpleWindow(display_.get(), DefaultRootWindow(display_.get()), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display_.get(), gone_);
    XSync(display_.get(), False);
  }
  void TearDown() override { XSetErrorHandler(before_); }

  // A request on the window that is gone: BadWindow.
  void ask_for_a_property_of_the_gone_window() {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    (void)XGetWindowProperty(display_.get(), gone_, XA_WM_NAME, 0, 16, False, AnyPropertyType, &type, &format,
                             &items, &after, &data);
    if (data != nullptr) XFree(data);
  }

  test::XvfbServer server_;
  test::DisplayConnection display_ = test::open_display(server_.display_name());
  Window gone_ = 0;
  int (*before_)(Display*, XErrorEvent*) = nullptr;
};

TEST_F(XErrorTrapTest, TakesTheErrorsOfItsRequestsAndPutsTheHandlerBefore) {
  {
    XErrorTrap trap(*display_);
    ask_for_a_property_of_the_gone_window();
    EXPECT_TRUE(trap.caught_error());
  }
  EXPECT_EQ(errors_seen_by_the_test, 0) << "the trap's error reached the handler before it";
  // The handler before the trap is the one in place again: the next error goes to it.
  ask_for_a_property_of_the_gone_window();
  XSync(display_.get(), False);
  EXPECT_EQ(errors_seen_by_the_test, 1);
}

TEST_F(XErrorTrapTest, LeavesTheErrorsOfEarlierRequestsToTheHandlerBefore) {
  // Sent, not yet answered, when the trap is set.
  XMapWindow(display_.get(), gone_);
  XErrorTrap trap(*display_);
  EXPECT_EQ(errors_seen_by_the_test, 1);
  EXPECT_FALSE(trap.caught_error());
}

TEST_F(XErrorTrapTest, CatchesNothingWhereEveryRequestSucceeds) {
  XErrorTrap trap(*display_);
  XWindowAttributes attributes{};
  EXPECT_NE(XGetWindowAttributes(display_.get(), DefaultRootWindow(display_.get()), &attributes), 0);
  EXPECT_FALSE(trap.caught_error());
}

}  // namespace
}  // namespace quillomat
