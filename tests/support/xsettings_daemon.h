#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/private_folder.h"

namespace quillomat::test {

// A desktop's settings daemon for one test: xsettingsd on screen 0 of the X display `display_name` (":N"),
// publishing `settings`, each a line of its configuration file (e.g. "Net/DoubleClickTime 1200"). Once
// constructed, it owns the XSETTINGS selection and its settings are published; it throws when that does
// not happen in time. It is stopped when this goes out of scope.
class XsettingsDaemon {
 public:
  XsettingsDaemon(const std::string& display_name, const std::vector<std::string>& settings);

 private:
  PrivateFolder folder_{"quillomat-xsettings"};
  std::unique_ptr<ChildProcess> daemon_;
};

}  // namespace quillomat::test
