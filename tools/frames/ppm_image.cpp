/*
 * Reads a binary PPM file into an RgbImage, checking the header before memory for the pixels is
 * reserved. The fields are taken strictly in file order from one stream, and each helper leaves
 * the stream where the next step expects it. Every rejection throws through fail, so a caller
 * never receives a partly filled picture.
 */
#include "ppm_image.h"

#include <cctype>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace quillomat::frames {
namespace {

// Largest side accepted; far above any frame, small enough that
// width * height * 3 cannot overflow.
constexpr long kMaxSide = 1 << 14;

[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw std::runtime_error("read_ppm: " + path + ": " + what);
}

// Skips whitespace and '#' comments between header fields.
void skip_separators(std::istream& in) {
  for (;;) {
    const int c = in.peek();
    if (c == '#') {
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    } else if (c != EOF && std::isspace(c)) {
      in.get();
    } else {
      return;
    }
  }
}

long read_header_number(std::istream& in, const std::string& path, const char* field) {
  skip_separators(in);
  long value = 0;
  int digits = 0;
  // Peeking leaves the byte after the number unread, which read_ppm needs for its whitespace check
  // after maxval. Six digits pass, leading zeros included; the seventh throws, before value can
  // outgrow a long.
  while (std::isdigit(in.peek())) {
    value = value * 10 + (in.get() - '0');
    if (++digits > 6) fail(path, std::string(field) + " is too large");
  }
  if (digits == 0) fail(path, std::string("header has no ") + field);
  return value;
}

}  // namespace

RgbImage read_ppm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(path, "cannot open");

  char magic[2] = {};
  if (!in.read(magic, 2) || magic[0] != 'P' || magic[1] != '6') fail(path, "not a binary PPM (P6)");

  const long width = read_header_number(in, path, "width");
  const long height = read_header_number(in, path, "height");
  const long maxval = read_header_number(in, path, "maxval");
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) fail(path, "bad picture size");
  if (maxval != 255) fail(path, "only 8-bit samples (maxval 255) are supported");
  // Exactly one whitespace byte separates the header from the samples.
  if (!std::isspace(in.get())) fail(path, "header is not followed by whitespace");

  RgbImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  // At the largest size the product is 16384 * 16384 * 3 = 805306368, which fits even a 32-bit
  // long.
  image.pixels.resize(static_cast<std::size_t>(width * height * 3));
  if (!in.read(reinterpret_cast<char*>(image.pixels.data()),
               static_cast<std::streamsize>(image.pixels.size())))
    fail(path, "pixel data is truncated");
  return image;
}

}  // namespace quillomat::frames
