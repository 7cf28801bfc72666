#include "presentation/linux/xsettings_x11.h"

#include <X11/Xlib.h>

#include <memory>
#include <span>
#include <string>

#include "presentation/linux/x_error_trap.h"
#include "presentation/linux/xsettings.h"

namespace quillomat {
namespace {

// The most of the property that is read: the settings of a desktop take a few kilobytes, and a settings
// manager (xsettingsd, say) writes 64 KiB at most. A larger property is not read at all.
constexpr long longest_property_in_32_bit_units = 256 * 1024 / 4;

struct XFreeDeleter {
  void operator()(unsigned char* data) const { XFree(data); }
};

}  // namespace

DoubleClickRule double_click_rule_from_xsettings(Display& display, int screen) {
  // Atoms that do not exist yet cannot name an owned selection nor a property.
  const std::string selection_name = "_XSETTINGS_S" + std::to_string(screen);
  const Atom selection = XInternAtom(&display, selection_name.c_str(), True);
  const Atom settings = XInternAtom(&display, "_XSETTINGS_SETTINGS", True);
  if (selection == None || settings == None) return {};

  // The owner may go away between the two requests: the property request then fails with BadWindow.
  XErrorTrap trap(display);
  const Window owner = XGetSelectionOwner(&display, selection);
  if (owner == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(&display, owner, settings, 0, longest_property_in_32_bit_units, False,
                                        settings, &type, &format, &items, &bytes_after, &data);
  const std::unique_ptr<unsigned char, XFreeDeleter> held(data);
  if (status != Success || trap.caught_error()) return {};
  if (type != settings || format != 8 || bytes_after != 0 || data == nullptr) return {};
  return double_click_from_xsettings(std::span<const unsigned char>(data, items)).rule();
}

}  // namespace quillomat
