#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quillomat::test {

// Where a child's standard error goes to be kept: a file of this path, made anew.
struct StderrToFile {
  std::string path;
};

// A program started by a test, with exactly the environment given. Its standard error can be kept for the
// test to read, or in a file. The child is killed and reaped when this goes out of scope, also when the test
// fails, and it is killed as well if the test process itself dies first.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& command, const std::vector<std::string>& environment,
               bool capture_stderr = false);
  ChildProcess(const std::vector<std::string>& command, const std::vector<std::string>& environment,
               const StderrToFile& log);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The exit status once the child has exited by itself within `timeout`; nothing when it is still running,
  // or when a signal ended it (then `signalled` tells which).
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);
  [[nodiscard]] bool running();
  [[nodiscard]] std::optional<int> signalled() const { return signal_; }
  [[nodiscard]] pid_t pid() const { return pid_; }
  // A descriptor that becomes readable once the child has ended, for a wait that blocks in poll.
  [[nodiscard]] int exit_descriptor() const { return exit_fd_; }
  // How it ended, for a message: "still running", "exited with status N" or "killed by signal N".
  [[nodiscard]] std::string how_it_ended();
  // All the child wrote to standard error so far (only when captured).
  std::string read_stderr();

 private:
  bool reap(bool block);
  void start(const std::vector<std::string>& command, const std::vector<std::string>& environment,
             int stderr_target);

  pid_t pid_ = -1;
  int exit_fd_ = -1;
  int stderr_fd_ = -1;
  std::optional<int> exit_status_;
  std::optional<int> signal_;
  std::string stderr_text_;
};

// The environment of the test process, without the variables named.
[[nodiscard]] std::vector<std::string> environment_without(const std::vector<std::string>& names);

// `environment` with each "NAME=value" of `variables` set, in place of any value it had.
[[nodiscard]] std::vector<std::string> with_variables(std::vector<std::string> environment,
                                                      const std::vector<std::string>& variables);

// Whether an executable of this name is in a folder of the PATH.
[[nodiscard]] bool on_path(const std::string& name);

}  // namespace quillomat::test
