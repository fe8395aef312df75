// Screen cells as text (UTF-8 unless told otherwise) with colour changes: the one writer behind the
// terminal's exit picture and kvlrender's coloured text, and the one PC-to-ANSI colour table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "console/screen.hpp"

namespace kvl {

// The ANSI colour number (0-15) that shows PC text colour pc (0-15): PC order is
// blue-green-red in the low bits, ANSI order red-green-blue, so PC 1 (blue) is ANSI 4.
int AnsiColour(int pc);

// How the text is dressed. A look change is written before a cell whose foreground,
// background or blink differs from the cell before it, and before the first cell of a row.
struct TextDress {
  std::function<std::string(const Cell&)> look;  // the bytes that show a cell's colours
  std::string row_end;                           // after the last cell written of each row
  std::string line_end;                          // after row_end, between rows
  bool line_end_after_last = true;               // after the grid's last row too
  // Leave off blank cells (a space, 0 or 255 on black) at the end of each row, and rows with
  // nothing left at the end of the grid.
  bool trim_blanks = false;
  // Appends the bytes of a character code; UTF-8 of its glyph when not given.
  std::function<void(std::string&, std::uint8_t)> glyph;
};

// Rows 1..height of a grid width cells wide, cell(row, column) 1-based.
std::string ColouredText(int height, int width, const std::function<const Cell&(int, int)>& cell,
                         const TextDress& dress);

}  // namespace kvl
