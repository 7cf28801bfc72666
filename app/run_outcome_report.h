#pragma once

// How the run ended, told to the user: a failure that kept the program from running, and, where nothing else
// shows it (a web page), a successful end.

#include <string_view>

namespace quillomat {

// Tells the user why the program could not run: the one line "quillomat: <why>" on stderr, and where the
// program has no console to show it (a Windows window program) in a message box as well; in a web page, on
// the page and in the browser's console.
void report_failure(std::string_view why);

// Tells whoever started the program that the run ended as the user asked. The desktop learns it from the
// exit status, so there it does nothing; a web page, where the program's end closes nothing, shows it.
void report_run_ended();

}  // namespace quillomat
