#pragma once

#include <string>

namespace quillomat::test {

// A folder of a test's own under the temporary folder, mode 0700, named `prefix` and six random characters;
// removed with all it holds when this goes out of scope.
class PrivateFolder {
 public:
  explicit PrivateFolder(const std::string& prefix);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace quillomat::test
