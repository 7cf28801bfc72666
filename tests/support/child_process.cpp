/*
 * Starts a program with fork and exec, follows it with waitpid and collects its standard error
 * through a pipe. Status queries go through reap, which stores the exit status or the signal once,
 * so later queries answer from the stored result. read_stderr takes what the pipe holds at that
 * moment and adds it to the text already kept.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace quillomat::test {
namespace {

// The pointers lead into `strings`, which must stay alive and unchanged until exec has used them.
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
  if (command.empty()) throw std::invalid_argument("ChildProcess: empty command");
  int pipe_fds[2] = {-1, -1};
  if (capture_stderr && pipe2(pipe_fds, O_CLOEXEC) != 0) fail("pipe2");
  // Built before the fork, because allocating memory in the child would not be async-signal-safe.
  auto argv = c_strings(command);
  auto envp = c_strings(environment);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    // In the child: only async-signal-safe calls until exec.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that died before the prctl call would never trigger the death signal; a changed
    // parent pid reveals that.
    if (getppid() != parent) _exit(127);
    // The copy made by dup2 lacks close-on-exec, so it survives exec while both original pipe ends
    // close.
    if (capture_stderr) dup2(pipe_fds[1], STDERR_FILENO);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (capture_stderr) {
    // While the parent held this write end, reading could never reach end of file.
    close(pipe_fds[1]);
    stderr_fd_ = pipe_fds[0];
  }
}

ChildProcess::~ChildProcess() {
  if (running()) {
    kill(pid_, SIGKILL);
    reap(true);
  }
  if (stderr_fd_ >= 0) close(stderr_fd_);
}

bool ChildProcess::reap(bool block) {
  // Once reaped, the pid may be given to another process, so it must not be waited for again.
  if (exit_status_ || signal_) return true;
  int status = 0;
  pid_t result = 0;
  while ((result = waitpid(pid_, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
  }
  if (result < 0) fail("waitpid");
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
  while (!reap(false)) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return exit_status_;
}

std::string ChildProcess::read_stderr() {
  if (stderr_fd_ < 0) return stderr_text_;
  char buffer[4096];
  for (;;) {
    pollfd ready{stderr_fd_, POLLIN, 0};
    // The zero timeout keeps this from blocking while the child is silent.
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

}  // namespace quillomat::test
