#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quillomat::test {

// The files a running process has mapped (its executable, the shared libraries it loaded, ...), each path
// once, from /proc/<pid>/maps. Throws when the process is gone.
[[nodiscard]] std::vector<std::string> mapped_files(pid_t pid);

}  // namespace quillomat::test
