/*
 * Carries a child's ready line over a pipe to the waiting test. The constructor opens the pipe
 * with only the read end closed on exec, the child gets the write end, and read_line collects
 * bytes until a line break. close_write_end has to come between starting the child and reading, as
 * the pipe reports its end only once no copy of the write end is open.
 */
#include "tests/support/ready_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quillomat::test {

ReadyPipe::ReadyPipe() {
  int fds[2] = {-1, -1};
  if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  read_end_ = fds[0];
  write_end_ = fds[1];
  if (fcntl(read_end_, F_SETFD, FD_CLOEXEC) != 0) {
    const int error = errno;
    close(read_end_);
    close(write_end_);
    throw std::runtime_error(std::string("fcntl: ") + std::strerror(error));
  }
}

ReadyPipe::~ReadyPipe() {
  close_write_end();
  close(read_end_);
}

void ReadyPipe::close_write_end() {
  if (write_end_ >= 0) close(write_end_);
  write_end_ = -1;
}

std::string ReadyPipe::read_line(std::chrono::milliseconds limit, const std::string& what) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (line.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A negative timeout would make poll wait for ever, so a passed deadline counts as a timeout
    // without polling.
    pollfd ready{read_end_, POLLIN, 0};
    const int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) throw std::runtime_error(what + " did not get ready in time");
    char buffer[256];
    const ssize_t got = read(read_end_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw std::runtime_error(what + " ended before it got ready");
    line.append(buffer, static_cast<std::size_t>(got));
  }
  // Whatever came after the line break in the same read is dropped.
  line.resize(line.find('\n'));
  return line;
}

}  // namespace quillomat::test
