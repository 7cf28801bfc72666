#pragma once

#include <sys/types.h>

#include <string>

namespace quillomat::test {

// A folder of the test's own under the temporary folder, mode 0700 as a runtime folder must be, removed with
// all it holds when this goes out of scope.
class PrivateFolder {
 public:
  // `prefix` begins the folder's name, e.g. "quillomat-wayland".
  explicit PrivateFolder(const std::string& prefix);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }

  // Hands the folder to another user, for a server that runs as that user and keeps its files here.
  void hand_to(uid_t user, gid_t group) const;

  // Writes `contents` to the file `name` in the folder (readable by all, as a server's configuration may need
  // to be); its path.
  [[nodiscard]] std::string write_file(const std::string& name, const std::string& contents) const;

 private:
  std::string path_;
};

}  // namespace quillomat::test
