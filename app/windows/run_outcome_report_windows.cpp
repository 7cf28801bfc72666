#include <windows.h>

#include <cstdio>
#include <string>

#include "app/run_outcome_report.h"

namespace quillomat {
namespace {

// The line in UTF-16, as the message box takes it; empty when it is not valid UTF-8.
std::wstring wide(const std::string& utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                          text.data(), length) != length)
    return {};
  return text;
}

}  // namespace

// A window program has no console: stderr reaches a terminal only when one started it, so the line is shown
// in a message box as well, which waits for the user before the program ends.
void report_failure(std::string_view why) {
  const std::string line = "quillomat: " + std::string(why);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  const std::wstring text = wide(line);
  const UINT style = MB_OK | MB_ICONERROR | MB_SETFOREGROUND;
  if (text.empty()) {
    (void)MessageBoxA(nullptr, line.c_str(), "Quillomat", style);
  } else {
    (void)MessageBoxW(nullptr, text.c_str(), L"Quillomat", style);
  }
}

// The exit status tells that the run ended; nothing more to say.
void report_run_ended() {}

}  // namespace quillomat
