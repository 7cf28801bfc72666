/*
 * Speaks the i3 message protocol over a Unix stream socket, one request and one reply at a time.
 * The constructor connects, request writes a whole message and hands over to receive, and receive
 * builds the reply from exact-length reads that each have a deadline. Only a wait in which no
 * message begins is reported by a return value; a broken connection or a malformed or cut-off
 * message throws.
 */
#include "tests/support/sway_ipc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quillomat::test {
namespace {

constexpr char magic[] = {'i', '3', '-', 'i', 'p', 'c'};
// The 6 magic bytes, then two 32-bit numbers, the payload's length and the type: 14 bytes.
constexpr std::size_t header_size = sizeof magic + 8;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("sway IPC: " + what);
}

}  // namespace

SwayIpc::SwayIpc(const std::string& socket_path)
    : socket_path_(socket_path), socket_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  if (socket_.get() < 0) fail(std::string("socket: ") + std::strerror(errno));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for its terminating zero as well, so a path as long as the array is
  // already too long. The copy below takes that zero along.
  if (socket_path.size() >= sizeof address.sun_path) fail("socket path too long: " + socket_path);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  if (connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    fail("connect " + socket_path + ": " + std::strerror(errno));
}

// Both numbers go out in the machine's own byte order, as the protocol has it. A get_tree request
// with no payload is the 14 header bytes alone, with length 0 and type 4. The reply has to carry
// the same type as the request. `limit` starts to run once the message is sent.
std::string SwayIpc::request(Type type, const std::string& payload, std::chrono::milliseconds limit) {
  std::string message(magic, sizeof magic);
  const auto length = static_cast<std::uint32_t>(payload.size());
  const auto code = static_cast<std::uint32_t>(type);
  message.append(reinterpret_cast<const char*>(&length), sizeof length);
  message.append(reinterpret_cast<const char*>(&code), sizeof code);
  message += payload;
  for (std::size_t sent = 0; sent < message.size();) {
    // A stream socket may take only part of the message, so the loop goes on from `sent`.
    // MSG_NOSIGNAL turns a closed connection into an error here, where SIGPIPE would end the test.
    const ssize_t wrote = send(socket_.get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) fail(std::string("send: ") + std::strerror(errno));
    sent += static_cast<std::size_t>(wrote);
  }
  auto reply = receive(Clock::now() + limit);
  if (!reply) fail("no reply to message type " + std::to_string(code) + " in time");
  if (reply->type != code)
    fail("a reply of type " + std::to_string(reply->type) + " to " + std::to_string(code));
  return std::move(reply->payload);
}

std::optional<SwayIpc::Message> SwayIpc::receive(Clock::time_point deadline) {
  char header[header_size];
  // Only the first byte waits for the caller's deadline. If it does not come, nothing has been
  // consumed and the stream still stands at the start of a message.
  if (!read_exactly(header, 1, deadline)) return std::nullopt;
  // Once a message has begun, the rest of it follows at once.
  const auto rest = Clock::now() + std::chrono::seconds(5);
  if (!read_exactly(header + 1, header_size - 1, rest)) fail("a message cut off in its header");
  if (std::memcmp(header, magic, sizeof magic) != 0) fail("a message without the i3-ipc header");
  std::uint32_t length = 0;
  Message message{};
  // The length lies at offset 6 and the type at offset 10; copying avoids reading them through a
  // misaligned pointer.
  std::memcpy(&length, header + sizeof magic, sizeof length);
  std::memcpy(&message.type, header + sizeof magic + 4, sizeof message.type);
  message.payload.resize(length);
  if (!read_exactly(message.payload.data(), length, rest)) fail("a message cut off in its payload");
  return message;
}

bool SwayIpc::read_exactly(char* into, std::size_t size, Clock::time_point deadline) {
  for (std::size_t got = 0; got < size;) {
    // Rounding up keeps a last fraction of a millisecond from becoming a zero wait. A passed
    // deadline is held at 0, as a negative timeout would wait for ever, and data that has already
    // arrived is still read.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd readable{socket_.get(), POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(std::max<long>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) fail(std::string("poll: ") + std::strerror(errno));
    if (ready == 0) return false;
    const ssize_t read_now = recv(socket_.get(), into + got, size - got, 0);
    if (read_now < 0 && errno == EINTR) continue;
    if (read_now < 0) fail(std::string("recv: ") + std::strerror(errno));
    if (read_now == 0) fail("sway closed the connection at " + socket_path_);
    got += static_cast<std::size_t>(read_now);
  }
  return true;
}

}  // namespace quillomat::test
