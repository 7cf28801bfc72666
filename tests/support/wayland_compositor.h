#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/private_folder.h"

namespace quillomat::test {

// A Wayland compositor started by a test: its private runtime folder (mode 0700) for its sockets, its
// standard error kept in a log file there, and the waits until it is ready, each of which fails with one
// line naming what did not happen, followed by the compositor's log. Everything is stopped and removed when
// this goes out of scope.
class WaylandCompositor {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a compositor is given to start: a busy machine is slow.
  static constexpr std::chrono::seconds start_limit{15};

  // Who the compositor runs as: the test's own user, or, where the test runs as root, an unprivileged one
  // (for a compositor that will not run as root; the runtime folder is handed to that user).
  enum class User { test, unprivileged };

  // `program`: the compositor's executable, looked up on the PATH.
  explicit WaylandCompositor(std::string program, User user = User::test);

  [[nodiscard]] const std::string& program() const { return program_; }
  [[nodiscard]] const PrivateFolder& runtime_folder() const { return runtime_dir_; }
  [[nodiscard]] const std::string& runtime_dir() const { return runtime_dir_.path(); }
  // The socket's name in the runtime folder, for WAYLAND_DISPLAY, once wait_for_socket found it.
  [[nodiscard]] const std::string& socket_name() const { return socket_name_; }

  // Starts the program with `arguments`, in `environment` with XDG_RUNTIME_DIR set to the runtime folder.
  void start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);

  // Waits until the compositor has made its Wayland socket: `name`, or, where it is empty, the first
  // "wayland-N" it makes. Its name.
  const std::string& wait_for_socket(const std::string& name = {});

  // Waits until the compositor has made a socket in the runtime folder whose name `wanted` accepts; its name.
  std::string wait_for_socket_file(const std::function<bool(const std::string&)>& wanted,
                                   const std::string& what);

  // Something to wake a wait: a descriptor that becomes readable, and what takes what it has to read.
  struct Wakeup {
    int fd;
    std::function<void()> drain;
  };

  // Blocks until `ready()` holds, asking again each time one of `wakeups` becomes readable. Throws, with the
  // log, `what` saying what did not happen, when the compositor ends first or `limit` passes.
  void wait_until(const std::function<bool()>& ready, const std::vector<Wakeup>& wakeups,
                  const std::string& what, std::chrono::milliseconds limit);

  // Throws the one line "<program> <what>", followed by its log.
  [[noreturn]] void fail(const std::string& what) const;

  // What the compositor wrote to its log so far.
  [[nodiscard]] std::string log() const;

  [[nodiscard]] bool running() { return process_ && process_->running(); }

  // Kills the compositor at once, as a crash would: its clients find their connection closed under them.
  void kill() { process_.reset(); }

 private:
  std::string program_;
  User user_;
  PrivateFolder runtime_dir_;
  std::unique_ptr<ChildProcess> process_;
  std::string socket_name_;
};

}  // namespace quillomat::test
