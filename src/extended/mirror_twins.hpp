// The mirror twins of code page 437: the glyph each glyph becomes when the picture is flipped
// left to right or top to bottom. One table, read by both flips and by mirror drawing.
#pragma once

#include <cstdint>
#include <span>

namespace kvl {

enum class Flip { kLeftRight, kTopBottom };

struct TwinPair {
  std::uint8_t a;
  std::uint8_t b;
};

// The pairs of a flip, each glyph in at most one pair.
std::span<const TwinPair> TwinPairs(Flip flip);

// The glyph code becomes under the flip: its twin, or itself when it has none.
std::uint8_t Twin(Flip flip, std::uint8_t code);

}  // namespace kvl
