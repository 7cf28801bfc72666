/*
 * Reports a failure on stderr alone.
 */
#include <cstdio>
#include <string>

#include "app/failure_report.h"

namespace quillomat {

void report_failure(std::string_view why) {
  // The copy adds the terminator %s needs; a string_view may lack one.
  std::fprintf(stderr, "quillomat: %s\n", std::string(why).c_str());
}

}  // namespace quillomat
