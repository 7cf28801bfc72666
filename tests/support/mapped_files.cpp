#include "tests/support/mapped_files.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace quillomat::test {

std::vector<std::string> mapped_files(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/maps";
  std::ifstream maps(path);
  if (!maps) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> files;
  // Each line: address range, permissions, offset, device, inode, then the path of a mapped file, which
  // begins with '/' (other mappings name none, or a pseudo name such as [heap]).
  for (std::string line; std::getline(maps, line);)
    if (const auto slash = line.find('/'); slash != std::string::npos) files.push_back(line.substr(slash));
  std::ranges::sort(files);
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

}  // namespace quillomat::test
