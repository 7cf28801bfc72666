#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/file_descriptor.h"

namespace quillomat::test {

// A connection to sway's IPC socket (sway-ipc(7): i3's protocol, a header of "i3-ipc", the payload's length
// and the message's type, then a JSON payload), as swaymsg speaks it.
class SwayIpc {
 public:
  enum Type : std::uint32_t { run_command = 0, get_tree = 4 };
  using Clock = std::chrono::steady_clock;

  explicit SwayIpc(const std::string& socket_path);

  // Sends a message and returns the payload of its reply, waiting at most `limit`.
  std::string request(Type type, const std::string& payload, std::chrono::milliseconds limit);

 private:
  struct Message {
    std::uint32_t type;
    std::string payload;
  };

  // The next message from sway, waiting until `deadline`; nothing when none came by then.
  std::optional<Message> receive(Clock::time_point deadline);
  // Reads exactly `size` bytes; false when the deadline passed first.
  bool read_exactly(char* into, std::size_t size, Clock::time_point deadline);

  std::string socket_path_;
  FileDescriptor socket_;
};

}  // namespace quillomat::test
