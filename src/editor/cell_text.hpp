// Single characters on the editing screen: the board cells, markers and glyphs the tools and the
// cursor write one at a time, and the cell index of a board position kept as numbers.
#pragma once

#include <string>

#include "console/console.hpp"

namespace kvl {

// The one-character text of a character code held as a number (error 5 outside 0-255).
std::string CharText(Console& console, double code);

// MoveCursor, SetColor, then the glyph of each character (never acted on as a control code)
// and a line end. Used on rows 1-23 only, where the line end never scrolls.
void WriteCharAt(Console& console, double row, double column, double foreground, double background,
                 const std::string& one);

// The cell index of board, row and column held as numbers; error 5 when that is no cell, so a
// bad position never reads or writes past the cell arrays.
int CellIndexAt(Console& console, double board, double row, double column);

// Whether a cell index held as a number names a cell; error 5 otherwise.
int CheckedCellIndex(Console& console, double index);

}  // namespace kvl
