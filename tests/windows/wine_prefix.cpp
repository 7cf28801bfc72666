/*
 * Creates a Wine prefix on first use, runs commands in it and shuts its wineserver down at the
 * end. Each child started here gets its variables from environment(), which is what ties the
 * command, the waiting and the killing to the same prefix.
 */
#include "tests/windows/wine_prefix.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "tests/support/child_process.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

constexpr auto setup_limit = 300s;
constexpr auto command_limit = 120s;

}  // namespace

WinePrefix::WinePrefix(std::string path) : path_(std::filesystem::absolute(path).string()) {
  if (std::filesystem::exists(path_ + "/system.reg")) return;
  std::filesystem::create_directories(path_);
  // No display: the first setup opens no window that needs one.
  ChildProcess setup({"wineboot", "--init"}, environment(""));
  const auto status = setup.wait_for_exit(setup_limit);
  // Comes before the checks, since a constructor that throws gets no destructor call to stop what
  // it started.
  stop_everything();
  if (!status || *status != 0 || !std::filesystem::exists(path_ + "/system.reg"))
    throw std::runtime_error("wineboot --init could not set up the Wine prefix " + path_);
}

WinePrefix::~WinePrefix() {
  stop_everything();
}

std::vector<std::string> WinePrefix::environment(const std::string& display_name) const {
  // Inherited values go first, so the ones added below stand alone; with an empty display name
  // DISPLAY stays unset.
  auto variables = environment_without(
      {"DISPLAY", "WAYLAND_DISPLAY", "WINEPREFIX", "WINEARCH", "WINEDEBUG", "WINEDLLOVERRIDES"});
  if (!display_name.empty()) variables.push_back("DISPLAY=" + display_name);
  variables.push_back("WINEPREFIX=" + path_);
  variables.push_back("WINEARCH=win64");
  variables.push_back("WINEDEBUG=-all");
  // Without Mono and Gecko, and without the prompts to install them.
  variables.push_back("WINEDLLOVERRIDES=mscoree,mshtml=");
  return variables;
}

int WinePrefix::run(const std::vector<std::string>& command, const std::string& display_name) const {
  ChildProcess process(command, environment(display_name));
  const auto status = process.wait_for_exit(command_limit);
  if (!status) throw std::runtime_error(command.front() + " did not end in time");
  // A program may hand its work to another one and end first, as an uninstaller does.
  ChildProcess wait_for_all({"wineserver", "--wait"}, environment(display_name));
  // Only a timeout counts here; the status returned is the command's own.
  if (!wait_for_all.wait_for_exit(command_limit))
    throw std::runtime_error("the programs started by " + command.front() + " did not end in time");
  return *status;
}

std::string WinePrefix::unix_path(const std::string& windows_path) const {
  // The length test comes first and guards the indexing; a bare "C:" is rejected too.
  if (windows_path.size() < 3 || (windows_path[0] != 'C' && windows_path[0] != 'c') || windows_path[1] != ':')
    throw std::invalid_argument("not a path on drive C: " + windows_path);
  std::string path = path_ + "/drive_c";
  // Starts after the drive, so "C:\Program Files" gives path_ + "/drive_c/Program Files". Letter
  // case is kept as given.
  for (std::size_t i = 2; i < windows_path.size(); ++i)
    path.push_back(windows_path[i] == '\\' ? '/' : windows_path[i]);
  return path;
}

void WinePrefix::stop_everything() const {
  ChildProcess kill({"wineserver", "--kill"}, environment(""));
  (void)kill.wait_for_exit(30s);
}

}  // namespace quillomat::test
