// Single characters on the editing screen and checked cell indexes.
#include "editor/cell_text.hpp"

#include "console/numbers.hpp"
#include "editor/editor_state.hpp"

namespace kvl {

// Turns numbers held as floating point into one-character texts and cell indexes, testing ranges
// on the whole number from ToWhole, and writes characters in colour at a screen place.
std::string CharText(Console& console, double code) {
  const long whole = ToWhole(code);
  if (whole < 0 || whole > 255) console.RaiseError(kErrorOutOfRange);
  return std::string(1, static_cast<char>(whole));
}

void WriteCharAt(Console& console, double row, double column, double foreground, double background,
                 const std::string& one) {
  console.MoveCursor(row, column);
  console.SetColor(foreground, background);
  // Where char is signed, code 219 is held as -37; the cast brings back 219 before the glyph is
  // written.
  for (char code : one) console.WriteGlyph(static_cast<unsigned char>(code));
  console.WriteLine("");
}

int CellIndexAt(Console& console, double board, double row, double column) {
  const long b = ToWhole(board);
  const long r = ToWhole(row);
  const long c = ToWhole(column);
  if (b < 1 || b > kWorldBoards || r < 1 || r > kBoardRows || c < 1 || c > kBoardColumns)
    console.RaiseError(kErrorOutOfRange);
  return CellIndex(static_cast<int>(b), static_cast<int>(r), static_cast<int>(c));
}

int CheckedCellIndex(Console& console, double index) {
  const long whole = ToWhole(index);
  // Element 0 belongs to no cell, so 1 is the lowest index accepted and kCellArraySize - 1, which
  // is kWorldCells, the highest.
  if (whole < 1 || whole >= kCellArraySize) console.RaiseError(kErrorOutOfRange);
  return static_cast<int>(whole);
}

}  // namespace kvl
