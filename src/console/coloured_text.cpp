// Writing cells as glyphs, with colour changes only where the colours change.
#include "console/coloured_text.hpp"

#include "base/cp437.hpp"

namespace kvl {
namespace {

// Swaps bits 0 and 2 of the index: 3 (011) gives 6 (110), while 0, 2, 5 and 7 map to themselves.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Reversed (a selection), a blank shows its foreground.
bool Blank(const Cell& cell) {
  return (cell.code == 0 || cell.code == 32 || cell.code == 255) && (cell.background & 7) == 0 &&
         !cell.reversed;
}

bool SameLook(const Cell& a, const Cell& b) {
  return (a.foreground & 15) == (b.foreground & 15) && (a.background & 7) == (b.background & 7) &&
         a.blink == b.blink && a.reversed == b.reversed;
}

}  // namespace

int AnsiColour(int pc) {
  // Bit 3 passes through unchanged, so PC 9 becomes 4 + 8 = 12; higher bits are dropped.
  return kAnsiOfPc[pc & 7] + (pc & 8);
}

std::string ColouredText(int height, int width, const std::function<const Cell&(int, int)>& cell,
                         const TextDress& dress) {
  const auto used_columns = [&](int row) {
    // Doubles as the 1-based column of the last cell kept, so 0 means an empty row.
    int used = width;
    while (dress.trim_blanks && used > 0 && Blank(cell(row, used))) --used;
    return used;
  };
  // Stops at the lowest row with something left, so blank rows above it still get their endings.
  int rows = height;
  while (dress.trim_blanks && rows > 0 && used_columns(rows) == 0) --rows;
  std::string out;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1, used = used_columns(row); column <= used; ++column) {
      const Cell& here = cell(row, column);
      // Testing column 1 first keeps the lookup from asking for column 0.
      if (column == 1 || !SameLook(here, cell(row, column - 1))) out += dress.look(here);
      if (dress.glyph)
        dress.glyph(out, here.code);
      else
        AppendUtf8(out, Cp437ToUnicode(here.code));
    }
    out += dress.row_end;
    // Compares with height, not rows: with 25 rows trimmed to 3, row 3 still gets line_end.
    if (row < height || dress.line_end_after_last) out += dress.line_end;
  }
  return out;
}

}  // namespace kvl
