// A block of board cells as the clipboard holds it: copied from a board, kept between runs or
// imported from another tool's file. Rows and columns never exceed a board's.
#pragma once

#include <cstdint>
#include <vector>

namespace kvl {

// Character and both colours of each cell, row by row. Never a player: kinds are not kept.
struct Clipboard {
  struct Cell {
    std::uint8_t code = 32;
    std::uint8_t foreground = 15;  // 16-31 blink
    std::uint8_t background = 0;
    bool operator==(const Cell&) const = default;
  };
  int rows = 0;
  int columns = 0;
  std::vector<Cell> cells;
  // Text without colours of its own: a paste writes it in the colours current then, and the
  // cells' colours are left unused.
  bool current_colours = false;

  bool operator==(const Clipboard&) const = default;
};

}  // namespace kvl
