#include "tests/support/program_environment.h"

#include "tests/support/child_process.h"

namespace quillomat::test {

std::vector<std::string> program_environment(const std::string& display_name) {
  auto environment = environment_without({"DISPLAY", "WAYLAND_DISPLAY", "LSAN_OPTIONS"});
  if (!display_name.empty()) environment.push_back("DISPLAY=" + display_name);
  environment.push_back("LSAN_OPTIONS=suppressions=" QUILLOMAT_LEAK_SUPPRESSIONS ":print_suppressions=0");
  return environment;
}

std::vector<std::string> wayland_program_environment(const std::string& socket_name,
                                                     const std::string& runtime_dir,
                                                     const std::string& x_display_name) {
  auto environment = program_environment(x_display_name);
  std::erase_if(environment, [](const std::string& variable) {
    return variable.starts_with("XDG_RUNTIME_DIR=") || variable.starts_with("SDL_VIDEODRIVER=") ||
           variable.starts_with("LSAN_OPTIONS=");
  });
  // On Wayland the libraries under SDL (Mesa's GL, libdecor and its plugin, fontconfig) keep memory until
  // the process ends, some of it from modules unloaded by then, which no suppression can name: the leak
  // checker stays off there. The program's own code is the same on X, where it is checked.
  environment.push_back("LSAN_OPTIONS=detect_leaks=0");
  environment.push_back("WAYLAND_DISPLAY=" + socket_name);
  environment.push_back("XDG_RUNTIME_DIR=" + runtime_dir);
  return environment;
}

}  // namespace quillomat::test
