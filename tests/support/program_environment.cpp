#include "tests/support/program_environment.h"

#include "tests/support/child_process.h"

namespace quillomat::test {

std::vector<std::string> program_environment(const std::string& display_name) {
  auto environment = environment_without({"DISPLAY", "WAYLAND_DISPLAY", "LSAN_OPTIONS"});
  if (!display_name.empty()) environment.push_back("DISPLAY=" + display_name);
  environment.push_back("LSAN_OPTIONS=suppressions=" QUILLOMAT_LEAK_SUPPRESSIONS ":print_suppressions=0");
  return environment;
}

}  // namespace quillomat::test
