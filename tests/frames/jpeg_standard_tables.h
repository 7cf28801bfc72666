// The JPEG standard's example tables (Annex K), as the frames must carry
// them, worked out here independently of the encoder.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace quillomat::frames::test {

using QuantTable = std::array<std::uint8_t, 64>;

// Quantisation table scaled by the IJG quality rule, in the zig-zag order in
// which a DQT segment stores it. Luminance when `chroma` is false.
QuantTable scaled_quant_table_zigzag(bool chroma, int quality);

struct HuffmanTable {
  std::array<std::uint8_t, 16> counts;  // codes of each length 1 .. 16
  std::vector<std::uint8_t> symbols;
};

// Annex K.3 tables: class 0 = DC, 1 = AC; chroma when `chroma` is true.
const HuffmanTable& standard_huffman_table(int table_class, bool chroma);

}  // namespace quillomat::frames::test
