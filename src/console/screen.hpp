// The screen model: two pages of 80 x 25 character cells, as a colour text screen holds them.
// Rows and columns are 1-based; page 0 is the one shown, page 1 the one the board redraw
// composes on before it is copied over page 0.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace kvl {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kPageCount = 2;

struct Cell {
  std::uint8_t code = 32;       // code page 437 character code
  std::uint8_t foreground = 7;  // 0-15
  bool blink = false;
  std::uint8_t background = 0;  // 0-7
  // Shown in reverse video on the terminal only (a selection); a display flag of the cell's
  // place, kept when the cell is written over. Pictures and saved worlds never see it.
  bool reversed = false;

  bool operator==(const Cell&) const = default;
};

// Rows and columns are 1-based, as everywhere in the editor.
struct Page {
  std::array<Cell, kScreenRows * kScreenColumns> cells{};

  Cell& At(int row, int column) { return cells[(row - 1) * kScreenColumns + (column - 1)]; }
  const Cell& At(int row, int column) const {
    return cells[(row - 1) * kScreenColumns + (column - 1)];
  }
  bool operator==(const Page&) const = default;
};

// One flag per cell of a page, in the order of Page::cells: the cells that may have changed.
using PageChanges = std::bitset<kScreenRows * kScreenColumns>;

}  // namespace kvl
