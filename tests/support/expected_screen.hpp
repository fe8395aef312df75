// The first editing screen as the user must see it: the board, the sidebar with its markers
// for pattern 1, foreground 15 and background 1, the cleared status field, the cursor glyph.
#pragma once

#include <functional>

#include "support/expected_sidebar.hpp"
#include "support/page_text.hpp"

namespace kvl::test {

// How each board cell shows, by board row and column.
using BoardLook = std::function<Cell(int row, int column)>;

inline Cell BlankBoardCell(int, int) {
  return MakeCell(' ', 15, 0);
}

inline Page ExpectedFirstScreen(const BoardLook& board = BlankBoardCell) {
  Page page;
  page.cells.fill(MakeCell(' ', 15, 0));  // rows 24 and 25 stay blank
  PutExpectedSidebar(page);
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 59; ++column) page.At(row, column) = board(row, column);
  }
  for (int column = 65; column <= 75; ++column) page.At(4, column) = MakeCell(' ', 1, 1);
  page.At(6, 68) = MakeCell(' ', 15, 0);   // last-character slot
  page.At(5, 63) = MakeCell(25, 14, 1);    // pattern 1
  page.At(8, 78) = MakeCell('F', 2, 1);    // foreground 15
  page.At(5, 72) = MakeCell('B', 3, 1);    // background 1
  page.At(12, 30) = MakeCell(197, 15, 0);  // the cursor glyph
  return page;
}

// Every cell that differs, described, so one failure names all of them.
inline std::string PageDifferences(const Page& actual, const Page& expected) {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (actual.At(row, column) == expected.At(row, column)) continue;
      out += "(" + std::to_string(row) + "," + std::to_string(column) +
             "): " + Describe(actual.At(row, column)) + " expected " +
             Describe(expected.At(row, column)) + "\n";
    }
  }
  return out;
}

}  // namespace kvl::test
