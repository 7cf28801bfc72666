#pragma once

#include <string>
#include <vector>

namespace quillomat::test {

// The environment for the program under a test: the test's own, with the program shown on `display_name`
// (":N") and no other display to fall back on; with no display at all when the name is empty. In a sanitizer
// build the leak checker is told about memory that system libraries keep for the whole process on purpose, so
// it reports only the program's own leaks.
[[nodiscard]] std::vector<std::string> program_environment(const std::string& display_name);

// The environment for the program on a Wayland compositor: the compositor's socket `socket_name` in the
// runtime folder `runtime_dir`, and no X display unless `x_display_name` (":N") names one as well, for the
// program to choose between the two. A sanitizer build checks no leaks there.
[[nodiscard]] std::vector<std::string> wayland_program_environment(const std::string& socket_name,
                                                                   const std::string& runtime_dir,
                                                                   const std::string& x_display_name = "");

}  // namespace quillomat::test
