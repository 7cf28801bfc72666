// The program's outcome in a web page: the page (its #failure line, its #ended box) shows it, told through
// the contract the page handed the program, and a failure goes to the browser's console as an error.
#include <string>

#include "app/run_outcome_report.h"

// The page's side, in run_outcome_report.library.js.
extern "C" {
void quillomat_page_failed(const char* line);
void quillomat_page_ended();
}

namespace quillomat {

void report_failure(std::string_view why) {
  quillomat_page_failed(("quillomat: " + std::string(why)).c_str());
}

void report_run_ended() {
  quillomat_page_ended();
}

}  // namespace quillomat
