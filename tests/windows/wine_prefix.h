#pragma once

#include <string>
#include <vector>

namespace quillomat::test {

// A Wine prefix of the test's own, for 64-bit programs: set up once, quietly (no prompts to install Mono or
// Gecko, no debug output), and its wineserver and every program in it stopped when this goes out of scope.
class WinePrefix {
 public:
  // Sets the prefix up at `path` when it has not been set up yet; that takes a while, once.
  explicit WinePrefix(std::string path);
  ~WinePrefix();
  WinePrefix(const WinePrefix&) = delete;
  WinePrefix& operator=(const WinePrefix&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }

  // The environment for a Wine command in this prefix, shown on `display_name` (":N").
  [[nodiscard]] std::vector<std::string> environment(const std::string& display_name) const;

  // Runs a Wine command (e.g. {"wine", "setup.exe", "/S"}) in this prefix and waits for it and for every
  // program it started in the prefix to end; returns its exit status.
  int run(const std::vector<std::string>& command, const std::string& display_name) const;

  // Where a Windows path such as "C:\\Program Files" lies on the Linux side.
  [[nodiscard]] std::string unix_path(const std::string& windows_path) const;

 private:
  void stop_everything() const;

  std::string path_;
};

}  // namespace quillomat::test
