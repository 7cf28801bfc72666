/*
 * Checks a JPEG stream byte by byte against one fixed form and collects the departures as text, so
 * that one run can report several. The walk over the marker segments hands each known body to the
 * check for its kind and stops where the framing breaks, since later offsets would then mean
 * nothing. Reaching the scan header records where the entropy-coded data starts, and the scan
 * check goes on from there. Tallies kept during the walk show at the end which tables never came.
 */
#include "jpeg_form.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "jpeg_standard_tables.h"

namespace quillomat::frames::test {
namespace {

constexpr int kQuality = 75;

std::string hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
  return text;
}

// Good for one run: run() moves the report out. The stream is held by reference and must outlive
// the checker.
class FormChecker {
 public:
  FormChecker(const std::vector<std::uint8_t>& jpeg, int width, int height)
      : bytes_(jpeg), width_(width), height_(height) {}

  FormReport run() {
    // Returning here keeps a file that is no JPEG at one fault, instead of adding six more for its
    // missing tables.
    if (bytes_.size() < 4 || bytes_[0] != 0xFF || bytes_[1] != 0xD8) {
      fault("does not start with SOI (FF D8)");
      return std::move(report_);
    }
    if (read_header()) check_scan_data();
    // Also runs after a broken header walk, so tables the walk did not reach are reported as
    // missing too.
    check_tables_complete();
    return std::move(report_);
  }

 private:
  void fault(const std::string& what) { report_.faults.push_back(what); }

  // Big-endian, as JPEG stores its lengths: 00 43 gives 67. The caller makes sure that both bytes
  // exist.
  unsigned u16(std::size_t at) const { return bytes_[at] << 8 | bytes_[at + 1]; }

  // Walks the marker segments up to and including SOS. Returns whether the
  // scan data start was found.
  bool read_header() {
    std::size_t at = 2;
    int segment = 0;
    for (;; ++segment) {
      // Two marker bytes and two length bytes must be there before either is read.
      if (at + 4 > bytes_.size()) {
        fault("stream ends inside the marker segments");
        return false;
      }
      if (bytes_[at] != 0xFF) {
        fault("expected a marker at offset " + std::to_string(at));
        return false;
      }
      const unsigned marker = bytes_[at + 1];
      const std::size_t length = u16(at + 2);
      // The length counts its own two bytes but not the marker. Below 2, body_length would wrap
      // around to a huge value; the upper bound keeps the whole body inside the stream, which the
      // checks called below rely on.
      if (length < 2 || at + 2 + length > bytes_.size()) {
        fault("segment FF" + hex(marker) + " has a bad length");
        return false;
      }
      const std::size_t body = at + 4;
      const std::size_t body_length = length - 2;
      const std::string where = "segment FF" + hex(marker) + " at offset " + std::to_string(at);

      // APP0 counts as the JFIF header in first place only; a later one falls through to the next
      // branch and is a fault.
      if (marker == 0xE0 && segment == 0) {
        check_jfif(body, body_length);
      } else if (marker == 0xE0 || (marker > 0xE0 && marker <= 0xEF)) {
        fault(where + ": application segment besides the leading JFIF header");
      } else if (marker == 0xFE) {
        fault(where + ": comment");
      } else if (marker == 0xDD) {
        fault(where + ": restart interval");
      } else if (marker == 0xDB) {
        check_quant_tables(body, body_length, where);
      } else if (marker == 0xC4) {
        check_huffman_tables(body, body_length, where);
      } else if (marker == 0xC0) {
        check_frame_header(body, body_length, where);
      } else if (marker == 0xDA) {
        check_scan_header(body, body_length, where);
        // Counted from the start of the stream through the scan header, so it is also the offset
        // of the first entropy-coded byte.
        report_.header_length = at + 2 + length;
        return true;
      } else if (marker >= 0xC1 && marker <= 0xCF) {
        // C4 lies in this range too, but it holds Huffman tables and was taken by an earlier
        // branch.
        fault(where + ": not a baseline frame (only SOF0 is allowed)");
      } else {
        fault(where + ": unexpected marker");
      }
      if (segment == 0 && marker != 0xE0) fault("the first segment is not the JFIF APP0 header");
      at += 2 + length;
    }
  }

  void check_jfif(std::size_t body, std::size_t length) {
    static constexpr std::array<std::uint8_t, 14> kExpected = {'J', 'F', 'I', 'F', 0,  // identifier
                                                               1,   1,                 // version 1.01
                                                               1,                  // density in dots per inch
                                                               0,   96,  0,   96,  // 96 x 96
                                                               0,   0};            // no thumbnail
    // The length is compared first, so that the byte comparison cannot run past a shorter body.
    // The frame and scan header checks do the same.
    if (length != kExpected.size() || !std::equal(kExpected.begin(), kExpected.end(), bytes_.begin() + body))
      fault("JFIF header is not version 1.01 at 96 x 96 dpi without thumbnail");
  }

  void check_quant_tables(std::size_t body, std::size_t length, const std::string& where) {
    std::size_t at = body;
    const std::size_t end = body + length;
    while (at < end) {
      const unsigned precision = bytes_[at] >> 4;
      const unsigned id = bytes_[at] & 0x0F;
      // A table takes 65 bytes: one for precision and id, then 64 values. One segment may hold
      // several, and after a malformed one the start of the next is unknown, so the check gives up
      // on the segment.
      if (precision != 0 || id > 1 || at + 65 > end) {
        fault(where + ": quantisation table must be 8-bit with id 0 or 1");
        return;
      }
      const auto expected = scaled_quant_table_zigzag(id == 1, kQuality);
      if (!std::equal(expected.begin(), expected.end(), bytes_.begin() + at + 1))
        fault(where + ": quantisation table " + std::to_string(id) + " is not the quality-75 one");
      // A missing map entry starts at 0, so the first sight makes it 1. A table with wrong values
      // counts as well and is not reported as missing on top.
      if (++quant_seen_[id] > 1) fault(where + ": quantisation table " + std::to_string(id) + " repeated");
      at += 65;
    }
  }

  void check_huffman_tables(std::size_t body, std::size_t length, const std::string& where) {
    std::size_t at = body;
    const std::size_t end = body + length;
    while (at < end) {
      const unsigned table_class = bytes_[at] >> 4;
      const unsigned id = bytes_[at] & 0x0F;
      if (table_class > 1 || id > 1 || at + 17 > end) {
        fault(where + ": Huffman table must be DC or AC with id 0 or 1");
        return;
      }
      // The 16 counts say how many codes there are of each length; their sum is the number of
      // symbol bytes that follow. A DC table with 12 symbols thus takes 17 + 12 = 29 bytes.
      std::size_t symbols = 0;
      for (int i = 0; i < 16; ++i)
        symbols += bytes_[at + 1 + i];
      if (at + 17 + symbols > end) {
        fault(where + ": Huffman table runs past its segment");
        return;
      }
      const auto& expected = standard_huffman_table(static_cast<int>(table_class), id == 1);
      // The symbol count must match before the symbols are compared, or the last comparison could
      // read beyond this table.
      const bool same =
          std::equal(expected.counts.begin(), expected.counts.end(), bytes_.begin() + at + 1) &&
          symbols == expected.symbols.size() &&
          std::equal(expected.symbols.begin(), expected.symbols.end(), bytes_.begin() + at + 17);
      const std::string name = std::string(table_class == 0 ? "DC" : "AC") + " table " + std::to_string(id);
      if (!same) fault(where + ": " + name + " is not the standard one");
      // Keys 0 and 1 are the DC tables, 2 and 3 the AC tables; check_tables_complete() turns them
      // back into names.
      if (++huffman_seen_[table_class * 2 + id] > 1) fault(where + ": " + name + " repeated");
      at += 17 + symbols;
    }
  }

  void check_frame_header(std::size_t body, std::size_t length, const std::string& where) {
    ++frames_seen_;
    // Height comes before width, high byte first: 384 is stored as 01 80 and 512 as 02 00.
    const std::array<std::uint8_t, 15> expected = {8,  // sample precision
                                                   static_cast<std::uint8_t>(height_ >> 8),
                                                   static_cast<std::uint8_t>(height_ & 0xFF),
                                                   static_cast<std::uint8_t>(width_ >> 8),
                                                   static_cast<std::uint8_t>(width_ & 0xFF),
                                                   3,  // components
                                                   1,
                                                   0x22,
                                                   0,  // Y: 2x2, table 0
                                                   2,
                                                   0x11,
                                                   1,  // Cb: 1x1, table 1
                                                   3,
                                                   0x11,
                                                   1};  // Cr: 1x1, table 1
    if (length != expected.size() || !std::equal(expected.begin(), expected.end(), bytes_.begin() + body))
      fault(where + ": frame header is not 8-bit " + std::to_string(width_) + " x " +
            std::to_string(height_) + " YCbCr 4:2:0 with tables Y 0, Cb and Cr 1");
  }

  void check_scan_header(std::size_t body, std::size_t length, const std::string& where) {
    if (frames_seen_ != 1) fault(where + ": scan without exactly one SOF0 before it");
    static constexpr std::array<std::uint8_t, 10> kExpected = {
        3,                          // components in the scan
        1, 0x00, 2, 0x11, 3, 0x11,  // DC/AC tables 0/0, 1/1, 1/1
        0, 63,   0};                // full spectrum, no approximation
    if (length != kExpected.size() || !std::equal(kExpected.begin(), kExpected.end(), bytes_.begin() + body))
      fault(where + ": scan is not one interleaved sequential scan of Y, Cb, Cr");
  }

  // Entropy-coded data may hold FF only as FF 00; the first real marker must
  // be EOI, and it must end the stream.
  void check_scan_data() {
    const std::size_t size = bytes_.size();
    // Stops one byte early, because each FF is judged together with the byte after it.
    for (std::size_t at = report_.header_length; at + 1 < size; ++at) {
      if (bytes_[at] != 0xFF) continue;
      const unsigned next = bytes_[at + 1];
      if (next == 0x00) {
        // With the loop's own increment this skips both bytes of the stuffed pair.
        ++at;
        continue;
      }
      if (next == 0xD9) {
        // EOI takes the last two bytes: found at offset 1000 in a stream of 1005, it leaves 3
        // bytes too many.
        if (at + 2 != size) fault(std::to_string(size - at - 2) + " bytes after EOI");
        return;
      }
      fault("marker FF" + hex(next) + " inside the scan data at offset " + std::to_string(at));
      return;
    }
    fault("no EOI at the end");
  }

  void check_tables_complete() {
    for (unsigned id = 0; id < 2; ++id)
      if (quant_seen_[id] == 0) fault("quantisation table " + std::to_string(id) + " missing");
    for (unsigned i = 0; i < 4; ++i)
      if (huffman_seen_[i] == 0)
        fault(std::string(i < 2 ? "DC" : "AC") + " Huffman table " + std::to_string(i % 2) + " missing");
  }

  const std::vector<std::uint8_t>& bytes_;
  const int width_;
  const int height_;
  FormReport report_;
  std::map<unsigned, int> quant_seen_;
  std::map<unsigned, int> huffman_seen_;
  int frames_seen_ = 0;
};

}  // namespace

FormReport check_frame_form(const std::vector<std::uint8_t>& jpeg, int width, int height) {
  return FormChecker(jpeg, width, height).run();
}

// One line per fault, each ended by a newline; a report without faults gives an empty string.
std::string describe(const FormReport& report) {
  std::string text;
  for (const auto& fault : report.faults)
    text += fault + "\n";
  return text;
}

}  // namespace quillomat::frames::test
