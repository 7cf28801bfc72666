/*
 * Starts a dbus-daemon on a socket in a private folder and learns its address through a pipe. The
 * service folder and configuration are written first, since the daemon is started with them. The
 * constructor returns only once the address has been read, or throws with what the daemon wrote to
 * standard error.
 */
#include "tests/support/private_session_bus.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/support/ready_pipe.h"

namespace quillomat::test {
namespace {

constexpr auto start_limit = std::chrono::seconds(10);

void write_file(const std::string& path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  // The stream is buffered, so a failed write may show only at the flush.
  if (!file.flush()) throw std::runtime_error("could not write " + path);
}

// The bus's services are only those in `service_dir`, none of the system's.
std::string configuration(const std::string& socket, const std::string& service_dir) {
  return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" +
         socket + R"(</listen>
  <auth>EXTERNAL</auth>
  <servicedir>)" +
         service_dir + R"(</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
}

}  // namespace

// folder_ is declared before daemon_, so at destruction the daemon is stopped before its folder is
// removed.
PrivateSessionBus::PrivateSessionBus(const std::optional<Activatable>& activatable) {
  const std::string service_dir = folder_.path() + "/services";
  std::filesystem::create_directory(service_dir);
  if (activatable)
    write_file(service_dir + "/" + activatable->name + ".service",
               "[D-BUS Service]\nName=" + activatable->name + "\nExec=" + activatable->command + "\n");
  const std::string config = folder_.path() + "/session.conf";
  write_file(config, configuration(folder_.path() + "/bus", service_dir));

  // The daemon writes its address to the pipe once it listens.
  ReadyPipe ready;
  // With --nofork the daemon stays the very process ChildProcess started and can kill.
  daemon_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile",
                               "--nosyslog", "--print-address=" + std::to_string(ready.write_end())},
      environment_without({"DBUS_SESSION_BUS_ADDRESS"}), true);
  // While this process held a write end too, a daemon that died early would not bring the pipe to
  // its end.
  ready.close_write_end();
  try {
    address_ = ready.read_line(start_limit, "dbus-daemon");
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error(failure.what() + std::string(": ") + daemon_->read_stderr());
  }
}

}  // namespace quillomat::test
