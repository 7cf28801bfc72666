/*
 * Starts the program as a child process, finds its window by looking at the compositor's screen,
 * and turns later screens into lists of matching frames. launch() must come first, then
 * wait_for_window(), which sets the client_ position that frames_shown() reads at. The other waits
 * poll frames_shown() until a deadline, so they depend on that position too.
 */
#include "tests/e2e/program_on_compositor.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "tests/e2e/picture_rest.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

constexpr int attempts_to_see_the_first_frame = 3;

}  // namespace

void ProgramOnCompositor::launch(const std::vector<std::string>& environment) {
  if (program_) {
    program_.reset();
    // The wait is bounded: once window_limit has passed, the new program is started whatever the
    // screen shows.
    for (const auto deadline = std::chrono::steady_clock::now() + window_limit;
         CompositedPicture::find_client_area(picture_->screen()) &&
         std::chrono::steady_clock::now() < deadline;)
      std::this_thread::sleep_for(10ms);
  }
  program_ = std::make_unique<ChildProcess>(std::vector<std::string>{QUILLOMAT_PROGRAM}, environment, true);
}

std::vector<int> ProgramOnCompositor::wait_for_window() {
  for (const auto deadline = std::chrono::steady_clock::now() + window_limit;
       std::chrono::steady_clock::now() < deadline;) {
    RgbPicture shown = picture_->screen();
    if (const auto found = CompositedPicture::find_client_area(shown)) {
      client_ = *found;
      first_screen_ = std::move(shown);
      // Matches against first_screen_, since `shown` has just been moved from.
      return picture_->frames_on(first_screen_, client_);
    }
    // Checked after the screen, so a program that has ended cuts the wait short instead of using
    // up window_limit.
    if (!program_->running()) break;
    std::this_thread::sleep_for(2ms);
  }
  ADD_FAILURE() << "the window never appeared on the compositor's screen; the program "
                << program_->how_it_ended() << "; its stderr: " << program_->read_stderr();
  return {};
}

void ProgramOnCompositor::start_and_see_frame_zero() {
  for (int attempt = 1; attempt <= attempts_to_see_the_first_frame; ++attempt) {
    start_program();
    const auto first = wait_for_window();
    ASSERT_FALSE(first.empty()) << "the window's first picture matches no frame pixel for pixel";
    // The whole list is compared: a first picture matching frames 0 and 7 alike is not taken as
    // frame 0 and leads to another start.
    if (first == std::vector<int>{0}) return;
    std::fprintf(stderr, "the first picture seen was frame %d: the program ran on; starting it again\n",
                 first.front());
  }
  FAIL() << "frame 0 was never seen first in " << attempts_to_see_the_first_frame << " starts";
}

std::vector<int> ProgramOnCompositor::frames_shown() {
  return picture_->frames_on(picture_->screen(), client_, pointer_);
}

bool ProgramOnCompositor::comes_to_show(int wanted, int other, std::chrono::milliseconds limit) {
  for (const auto deadline = std::chrono::steady_clock::now() + limit;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
    const auto matches = frames_shown();
    // With wanted 3 and other 5, a read of {3, 5} keeps waiting, because the picture could still
    // be the old one; {3} ends the wait.
    if (std::ranges::find(matches, wanted) != matches.end() &&
        std::ranges::find(matches, other) == matches.end())
      return true;
  }
  return false;
}

int ProgramOnCompositor::next_frame_other_than(int other, std::chrono::milliseconds limit) {
  for (const auto deadline = std::chrono::steady_clock::now() + limit;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
    const auto matches = frames_shown();
    // A read matching two equal frames is passed over, as it can't tell which one is shown.
    if (matches.size() == 1 && matches.front() != other) return matches.front();
  }
  return -1;
}

std::vector<int> ProgramOnCompositor::picture_at_rest() {
  return wait_until_at_rest([this] { return frames_shown(); });
}

bool ProgramOnCompositor::keeps_showing(int frame) {
  // Qualified because the member of the same name hides the free function.
  return quillomat::test::keeps_showing([this] { return frames_shown(); }, frame);
}

void ProgramOnCompositor::expect_ends_with_success() {
  const auto status = program_->wait_for_exit(exit_limit);
  // Returns from here when there is no status, so the dereference below never meets an empty one.
  ASSERT_TRUE(status.has_value()) << "the program " << program_->how_it_ended()
                                  << "; stderr: " << program_->read_stderr();
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(program_->read_stderr(), "");
}

}  // namespace quillomat::test
