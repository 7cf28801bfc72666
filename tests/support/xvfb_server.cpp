/*
 * Starts Xvfb and learns its display number through a pipe. The constructor returns only after a
 * whole line has arrived, so the display name is complete by then; a failure or the one deadline
 * shared by all reads throws instead.
 */
#include "tests/support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tests/support/file_descriptor.h"

namespace quillomat::test {
namespace {

constexpr auto server_start_limit = std::chrono::seconds(10);

}  // namespace

XvfbServer::XvfbServer(int depth) {
  // The server writes the display number it chose to this pipe once it accepts connections.
  int fds[2] = {-1, -1};
  if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  const FileDescriptor read_end(fds[0]);
  FileDescriptor write_end(fds[1]);
  // Only the read end is closed on exec: Xvfb must inherit the write end, whose number it gets as
  // an argument.
  if (fcntl(read_end.get(), F_SETFD, FD_CLOEXEC) != 0)
    throw std::runtime_error(std::string("fcntl: ") + std::strerror(errno));
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(write_end.get()), "-screen", "0",
                               "1024x768x" + std::to_string(depth), "-nolisten", "tcp", "-noreset"},
      environment_without({}));
  // While this process held a write end, read could not report end of file if Xvfb died early.
  write_end.reset();

  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + server_start_limit;
  while (number.empty() || number.back() != '\n') {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{read_end.get(), POLLIN, 0};
    // With no time left poll is skipped, as a negative timeout would block forever.
    const int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) throw std::runtime_error("Xvfb did not report its display in time");
    char c = 0;
    const ssize_t got = read(read_end.get(), &c, 1);
    if (got <= 0) throw std::runtime_error("Xvfb ended before it reported its display");
    number.push_back(c);
  }
  // Drops the newline that ended the loop: "12\n" becomes ":12".
  number.pop_back();
  display_name_ = ":" + number;
}

}  // namespace quillomat::test
