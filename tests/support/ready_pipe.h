#pragma once

#include <chrono>
#include <string>

namespace quillomat::test {

// A pipe on which a child process says that it is ready, in one line (a server's address, say): the child
// inherits the write end by its number, the test waits for the line until a deadline.
class ReadyPipe {
 public:
  ReadyPipe();
  ~ReadyPipe();
  ReadyPipe(const ReadyPipe&) = delete;
  ReadyPipe& operator=(const ReadyPipe&) = delete;

  // The write end's number, for the child's command line; the only end a child inherits.
  [[nodiscard]] int write_end() const { return write_end_; }
  // Closes the test's own copy of the write end, once the child has been started with it.
  void close_write_end();
  // The line the child writes, without its line break. Throws, saying `what` did not get ready, when
  // `limit` passes first or the child closes the pipe without a whole line.
  [[nodiscard]] std::string read_line(std::chrono::milliseconds limit, const std::string& what);

 private:
  int read_end_ = -1;
  int write_end_ = -1;
};

}  // namespace quillomat::test
