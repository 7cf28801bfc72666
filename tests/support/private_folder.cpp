/*
 * Makes a uniquely named temporary folder, writes files into it and removes the whole tree at the
 * end. Failures to make, hand over or write throw, while a failed removal is ignored.
 */
#include "tests/support/private_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace quillomat::test {

// mkdtemp replaces the six X's in path_ itself, so path_ holds the real name afterwards.
PrivateFolder::PrivateFolder(const std::string& prefix)
    : path_((std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string()) {
  // mkdtemp makes it 0700.
  if (mkdtemp(path_.data()) == nullptr)
    throw std::runtime_error("mkdtemp " + path_ + ": " + std::strerror(errno));
}

PrivateFolder::~PrivateFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void PrivateFolder::hand_to(uid_t user, gid_t group) const {
  if (chown(path_.c_str(), user, group) != 0)
    throw std::runtime_error("chown " + path_ + ": " + std::strerror(errno));
}

std::string PrivateFolder::write_file(const std::string& name, const std::string& contents) const {
  const std::string path = path_ + "/" + name;
  std::ofstream file(path);
  file << contents;
  // Closing first flushes the buffer, so the check below also catches a write that fails only
  // then.
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path);
  // Sets mode 0644 whatever the umask left.
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  return path;
}

}  // namespace quillomat::test
