#include "tests/support/settings_portal.h"

#include <chrono>
#include <stdexcept>

#include "tests/support/ready_pipe.h"

namespace quillomat::test {
namespace {

constexpr auto start_limit = std::chrono::seconds(10);

// The service's command line for one setting: namespace, key, and the value with its type in front.
void append_setting(std::vector<std::string>& command, const SettingsPortal::Setting& setting) {
  command.push_back(setting.name_space);
  command.push_back(setting.key);
  if (const auto* number = std::get_if<std::int32_t>(&setting.value))
    command.push_back("int32:" + std::to_string(*number));
  else
    command.push_back("string:" + std::get<std::string>(setting.value));
}

}  // namespace

SettingsPortal::SettingsPortal(const std::vector<Setting>& settings, Replies replies) {
  // The service writes a line to the pipe once the bus has made it the name's owner.
  ReadyPipe ready;
  std::vector<std::string> command{QUILLOMAT_SETTINGS_PORTAL_SERVICE, std::to_string(ready.write_end())};
  if (replies == Replies::never) command.emplace_back("--never-answer");
  for (const auto& setting : settings)
    append_setting(command, setting);
  auto environment = environment_without({"DBUS_SESSION_BUS_ADDRESS"});
  environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus_.address());
  service_ = std::make_unique<ChildProcess>(command, environment, true);
  ready.close_write_end();
  try {
    (void)ready.read_line(start_limit, "the settings portal service");
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error(failure.what() + std::string(": ") + service_->read_stderr());
  }
}

}  // namespace quillomat::test
