// The X server dies under the playing program.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/e2e/frame_watch.h"
#include "tests/e2e/program_on_display.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

// The X server this test started: the child process of the test named Xvfb.
pid_t server_process() {
  // The kernel lists children per thread, under the thread that started them, so the lists of all
  // the test's threads are read, not just the main thread's.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream children(task.path() / "children");
    for (pid_t child = 0; children >> child;) {
      std::ifstream name("/proc/" + std::to_string(child) + "/comm");
      std::string command;
      // A child that has exited by now has no comm file left; getline then fails and the search
      // goes on.
      if (std::getline(name, command) && command == "Xvfb") return child;
    }
  }
  throw std::runtime_error("no Xvfb among the test's child processes");
}

TEST(DisplayLoss, TheProgramEndsWithinASecondWithOneLineAndAFailureStatus) {
  ProgramOnDisplay program;
  {
    // Waits for a first frame, so that the server dies under a program that is already playing.
    FrameWatch watch(program);
    (void)watch.frame_in(whole_animation);
  }
  const pid_t server = server_process();
  // Comes before the kill: Xlib's default handler for a broken connection exits the process, which
  // would end the test itself.
  program.disconnect();
  ASSERT_EQ(kill(server, SIGKILL), 0);

  const auto status = program.program().wait_for_exit(1s);
  ASSERT_TRUE(status.has_value()) << (program.program().signalled()
                                          ? "killed by signal " +
                                                std::to_string(*program.program().signalled())
                                          : std::string("still running a second after the server died"));
  EXPECT_NE(*status, 0);
  const std::string message = program.program().read_stderr();
  // The exact comparison also fails on a second line or on one printed before the loss.
  EXPECT_EQ(message, "quillomat: lost the display: the X server closed the connection\n");
}

}  // namespace
}  // namespace quillomat::test
