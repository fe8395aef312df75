// The glyphs of a grid as plain UTF-8 lines.
#include "base/cp437.hpp"
#include "render/art_writers.hpp"

namespace kvlrender {

WrittenArt GlyphText(const Grid& grid) {
  WrittenArt art;
  for (int row = 1; row <= grid.rows; ++row) {
    for (int column = 1; column <= grid.columns; ++column) {
      const std::uint8_t code = grid.At(row, column).code;
      if (code == 0) art.counts.Add(kZeroAsSpace);
      kvl::AppendUtf8(art.bytes, kvl::Cp437ToUnicode(code));
    }
    art.bytes += '\n';
  }
  return art;
}

}  // namespace kvlrender
