#pragma once

#include <string_view>

namespace quillomat {

// Tells the user why the program could not run: the one line "quillomat: <why>" on stderr, and where the
// program has no console to show it (a Windows window program) in a message box as well.
void report_failure(std::string_view why);

}  // namespace quillomat
