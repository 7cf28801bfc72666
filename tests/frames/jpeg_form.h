// Checks a JPEG stream marker by marker against the frames' one form:
// SOI, JFIF 1.01 APP0 (96 x 96 dpi, no thumbnail), the two IJG quality-75
// quantisation tables, baseline SOF0 with Y 2x2 and Cb, Cr 1x1, the four
// Annex K.3 Huffman tables, SOS, entropy-coded data, EOI at the very end;
// no restart interval, comment, other application segment or other marker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillomat::frames::test {

struct FormReport {
  std::vector<std::string> faults;  // empty when the stream has the form
  std::size_t header_length = 0;    // bytes from SOI up to the scan data
};

FormReport check_frame_form(const std::vector<std::uint8_t>& jpeg, int width, int height);

// One fault per line, for test messages.
std::string describe(const FormReport& report);

}  // namespace quillomat::frames::test
