#include <cstdio>
#include <string>

#include "app/run_outcome_report.h"

namespace quillomat {

void report_failure(std::string_view why) {
  std::fprintf(stderr, "quillomat: %s\n", std::string(why).c_str());
}

// The exit status tells that the run ended; nothing more to say.
void report_run_ended() {}

}  // namespace quillomat
