// The program's outcome in a web page: the page (its #failure line, its #ended box) shows it, through the
// callbacks it gave the program's module, and a failure goes to the browser's console as an error.
#include <emscripten.h>

#include <string>

#include "app/failure_report.h"

EM_JS(void, quillomat_page_failed, (const char* line), {
  var text = UTF8ToString(line);
  console.error(text);
  if (Module['quillomatFailed']) Module['quillomatFailed'](text);
});

EM_JS(void, quillomat_page_ended, (), {
  if (Module['quillomatEnded']) Module['quillomatEnded']();
});

namespace quillomat {

void report_failure(std::string_view why) {
  quillomat_page_failed(("quillomat: " + std::string(why)).c_str());
}

void report_run_ended() {
  quillomat_page_ended();
}

}  // namespace quillomat
