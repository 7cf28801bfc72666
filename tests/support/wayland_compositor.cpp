/*
 * Runs a Wayland compositor as a child process with a runtime folder of its own, and finds out
 * that it is up by the sockets it makes there. start has to come before any wait. The socket waits
 * watch the folder and go through wait_until, which also notices the compositor's end and the
 * deadline. Failures found there are thrown with the compositor's log, which is kept in the same
 * folder.
 */
#include "tests/support/wayland_compositor.h"

#include <poll.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>

#include "tests/support/file_descriptor.h"

namespace quillomat::test {
namespace {

// The user a compositor that will not run as root runs as instead.
constexpr const char* unprivileged_user = "nobody";

std::string log_path(const PrivateFolder& folder, const std::string& program) {
  return folder.path() + "/" + program + ".log";
}

}  // namespace

// The parameter has been moved from by the time the folder's prefix is built, so the prefix uses
// the member; program_ therefore has to be declared before runtime_dir_.
WaylandCompositor::WaylandCompositor(std::string program, User user)
    : program_(std::move(program)), user_(user), runtime_dir_("quillomat-" + program_) {}

void WaylandCompositor::start(const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment) {
  std::vector<std::string> command;
  // The change of user needs root, so any other user runs the program directly, under their own
  // account.
  if (user_ == User::unprivileged && geteuid() == 0) {
    const passwd* account = getpwnam(unprivileged_user);
    if (account == nullptr)
      throw std::runtime_error(program_ + " will not run as root, and there is no user \"" +
                               std::string(unprivileged_user) + "\" to run it as");
    // The folder changes hands before the program starts, since the program makes its sockets
    // there as the other user.
    runtime_dir_.hand_to(account->pw_uid, account->pw_gid);
    // The parent's death signal is set again after the change of user, which clears it.
    command = {"setpriv",
               "--reuid=" + std::to_string(account->pw_uid),
               "--regid=" + std::to_string(account->pw_gid),
               "--clear-groups",
               "--pdeathsig=SIGKILL",
               "--"};
  }
  // setpriv replaces itself with the command after "--", so process_ stands for the compositor
  // itself in both cases.
  command.push_back(program_);
  command.insert(command.end(), arguments.begin(), arguments.end());
  process_ = std::make_unique<ChildProcess>(
      command, with_variables(environment, {"XDG_RUNTIME_DIR=" + runtime_dir_.path()}),
      StderrToFile{log_path(runtime_dir_, program_)});
}

// With no name given, the whole file name has to match: "wayland-1" does, its lock file
// "wayland-1.lock" does not. The name found is kept in socket_name_, and the result refers to that
// member.
const std::string& WaylandCompositor::wait_for_socket(const std::string& name) {
  static const std::regex numbered("wayland-[0-9]+");
  socket_name_ = wait_for_socket_file(
      [&](const std::string& found) {
        return name.empty() ? std::regex_match(found, numbered) : found == name;
      },
      "made no Wayland socket " + (name.empty() ? std::string("wayland-N") : name) + " in " + runtime_dir());
  return socket_name_;
}

std::string WaylandCompositor::wait_for_socket_file(const std::function<bool(const std::string&)>& wanted,
                                                    const std::string& what) {
  // Woken by every file made in the folder.
  const FileDescriptor watch(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
  if (watch.get() < 0) throw std::runtime_error(std::string("inotify_init1: ") + std::strerror(errno));
  // The watch is set before the folder is first listed, so a socket made between a listing and the
  // next poll still wakes the wait. Files renamed into the folder count too.
  if (inotify_add_watch(watch.get(), runtime_dir().c_str(), IN_CREATE | IN_MOVED_TO) < 0)
    throw std::runtime_error("inotify_add_watch " + runtime_dir() + ": " + std::strerror(errno));
  // The events are thrown away, as `ready` lists the folder afresh each time. They have to be read
  // all the same, or poll would return at once on every turn; the non-blocking descriptor ends the
  // loop when none are left.
  const auto drain = [&] {
    alignas(inotify_event) char events[4096];
    while (read(watch.get(), events, sizeof events) > 0) {
    }
  };
  std::string found;
  const auto ready = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(runtime_dir())) {
      const std::string name = entry.path().filename().string();
      if (entry.is_socket() && wanted(name)) {
        found = name;
        return true;
      }
    }
    return false;
  };
  wait_until(ready, {{watch.get(), drain}}, what, start_limit);
  return found;
}

// Checks `ready` before the process and the deadline, so a condition that already holds succeeds
// even if the compositor has ended or time is up. Each wakeup only causes another check; it does
// not itself mean success.
void WaylandCompositor::wait_until(const std::function<bool()>& ready, const std::vector<Wakeup>& wakeups,
                                   const std::string& what, std::chrono::milliseconds limit) {
  if (!process_) throw std::logic_error(program_ + " was not started");
  for (const auto deadline = Clock::now() + limit;;) {
    if (ready()) return;
    if (!process_->running()) fail(what + " (it " + process_->how_it_ended() + ")");
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
      fail(what + " within " + std::to_string(std::chrono::ceil<std::chrono::seconds>(limit).count()) + " s");
    std::vector<pollfd> descriptors;
    for (const auto& wakeup : wakeups)
      descriptors.push_back({wakeup.fd, POLLIN, 0});
    // Added last, so that descriptors[i] still belongs to wakeups[i] in the loop below. It lets
    // the compositor's end cut the wait short instead of leaving it to run to the deadline.
    descriptors.push_back({process_->exit_descriptor(), POLLIN, 0});
    // An interrupted poll goes on to the next turn; revents are still the zeros set above, so
    // nothing is drained.
    if (poll(descriptors.data(), descriptors.size(), static_cast<int>(left.count())) < 0 && errno != EINTR)
      throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    for (std::size_t i = 0; i < wakeups.size(); ++i)
      if (descriptors[i].revents != 0) wakeups[i].drain();
  }
}

// Reads the log at the moment of failure, so the message holds what the compositor had written by
// then.
void WaylandCompositor::fail(const std::string& what) const {
  throw std::runtime_error(program_ + " " + what + "; its log (" + log_path(runtime_dir_, program_) + "):\n" +
                           log());
}

// A log that cannot be opened gives an empty string, so fail can still report its own reason.
std::string WaylandCompositor::log() const {
  std::ifstream file(log_path(runtime_dir_, program_));
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace quillomat::test
