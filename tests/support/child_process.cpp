/*
 * Starts a program with fork and exec under a given environment, follows it to its end and
 * optionally collects its stderr through a pipe or a file. Every question about the child's state
 * goes through reap, which stores the exit status or signal once and answers from it afterwards.
 * The destructor kills and reaps a child that still runs. The free functions at the end prepare
 * environment lists and look for programs on the PATH.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "tests/support/file_descriptor.h"

extern char** environ;

namespace quillomat::test {
namespace {

// The pointers borrow from the strings, which must outlive them unchanged. The closing null is the
// end mark that exec expects.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const auto& s : strings)
    pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

[[noreturn]] void fail(const std::string& call) {
  throw std::runtime_error(call + ": " + std::strerror(errno));
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command,
                           const std::vector<std::string>& environment, bool capture_stderr) {
  if (!capture_stderr) {
    start(command, environment, -1);
    return;
  }
  int pipe_fds[2] = {-1, -1};
  // Close-on-exec keeps both pipe ends out of the executed program; the copy that dup2 puts on
  // stderr does not carry the flag.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) fail("pipe2");
  stderr_fd_ = pipe_fds[0];
  const FileDescriptor write_end(pipe_fds[1]);
  start(command, environment, write_end.get());
}

ChildProcess::ChildProcess(const std::vector<std::string>& command,
                           const std::vector<std::string>& environment, const StderrToFile& log) {
  const FileDescriptor file(open(log.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (file.get() < 0) fail("open " + log.path);
  start(command, environment, file.get());
}

void ChildProcess::start(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                         int stderr_target) {
  if (command.empty()) throw std::invalid_argument("ChildProcess: empty command");
  // Both arrays are built before the fork, since allocating memory in the child is not
  // async-signal-safe.
  auto argv = c_strings(command);
  auto envp = c_strings(environment);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    // In the child: only async-signal-safe calls until exec.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may die between fork and prctl, and then no death signal would come. A changed
    // parent id reveals this.
    if (getppid() != parent) _exit(127);
    if (stderr_target >= 0) dup2(stderr_target, STDERR_FILENO);
    // Returns only on failure, so the child then leaves with 127. The program is looked up along
    // the calling process's PATH, not the one in envp.
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  exit_fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  if (exit_fd_ < 0) {
    // kill and waitpid may overwrite errno, so the cause is saved for the message. The child is
    // reaped first because the destructor does not run when a constructor throws.
    const int error = errno;
    kill(pid_, SIGKILL);
    reap(true);
    errno = error;
    fail("pidfd_open");
  }
}

ChildProcess::~ChildProcess() {
  if (running()) {
    kill(pid_, SIGKILL);
    reap(true);
  }
  if (stderr_fd_ >= 0) close(stderr_fd_);
  if (exit_fd_ >= 0) close(exit_fd_);
}

bool ChildProcess::reap(bool block) {
  // A child can be waited for only once; a second waitpid would fail, so a known result is
  // answered from the stored fields.
  if (exit_status_ || signal_) return true;
  int status = 0;
  pid_t result = 0;
  while ((result = waitpid(pid_, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
  }
  if (result < 0) fail("waitpid");
  // With WNOHANG, 0 means that the child has not ended yet.
  if (result == 0) return false;
  if (WIFEXITED(status)) exit_status_ = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) signal_ = WTERMSIG(status);
  return true;
}

bool ChildProcess::running() {
  return !reap(false);
}

std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The state is checked before the deadline, so even a zero timeout notices a child that has
  // already ended.
  while (!reap(false)) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Empty also when a signal ended the child, so an empty result alone does not mean a timeout;
  // how_it_ended tells them apart.
  return exit_status_;
}

std::string ChildProcess::how_it_ended() {
  if (running()) return "still running";
  if (signal_) return "killed by signal " + std::to_string(*signal_);
  return "exited with status " + std::to_string(exit_status_.value_or(-1));
}

std::string ChildProcess::read_stderr() {
  if (stderr_fd_ < 0) return stderr_text_;
  char buffer[4096];
  for (;;) {
    pollfd ready{stderr_fd_, POLLIN, 0};
    // The zero timeout keeps the read from blocking while the child is alive but silent. The text
    // gathered so far is kept, so each call returns everything since the start.
    if (poll(&ready, 1, 0) <= 0) break;
    const ssize_t got = read(stderr_fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    stderr_text_.append(buffer, static_cast<std::size_t>(got));
  }
  return stderr_text_;
}

std::vector<std::string> environment_without(const std::vector<std::string>& names) {
  std::vector<std::string> kept;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    const auto name = variable.substr(0, variable.find('='));
    bool drop = false;
    for (const auto& n : names)
      drop = drop || n == name;
    if (!drop) kept.push_back(variable);
  }
  return kept;
}

std::vector<std::string> with_variables(std::vector<std::string> environment,
                                        const std::vector<std::string>& variables) {
  for (const auto& variable : variables) {
    // The name keeps its equals sign, so setting PATH= does not remove PATHS=. Erasing before
    // appending leaves one entry per name, and the last one given wins.
    const auto name = variable.substr(0, variable.find('=') + 1);
    std::erase_if(environment, [&](const std::string& kept) { return kept.starts_with(name); });
    environment.push_back(variable);
  }
  return environment;
}

bool on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  for (std::string_view rest = path != nullptr ? path : ""; !rest.empty();) {
    // Without a further colon, find gives npos and min turns it into the rest's length. For
    // "/usr/bin:/bin", end is 8 and 9 characters are removed, then 4 and all are. Empty entries
    // are skipped.
    const auto end = std::min(rest.find(':'), rest.size());
    if (end > 0 && access((std::string(rest.substr(0, end)) + "/" + name).c_str(), X_OK) == 0) return true;
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return false;
}

}  // namespace quillomat::test
