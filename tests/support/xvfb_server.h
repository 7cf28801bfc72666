#pragma once

#include <memory>
#include <string>

#include "tests/support/child_process.h"

namespace quillomat::test {

// A private virtual X server for one test, 1024 x 768 at `depth` bits (24 unless a test asks for another),
// on a display number the server picks itself among the free ones. It is stopped when this goes out of scope.
class XvfbServer {
 public:
  explicit XvfbServer(int depth = 24);

  // ":N", for DISPLAY.
  [[nodiscard]] const std::string& display_name() const { return display_name_; }

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string display_name_;
};

}  // namespace quillomat::test
