// What extended mode keeps beside the editor's own state: the block selection, a mouse drag in
// progress and the copied block. Rows and columns are board places, 1-based.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "format/world_format.hpp"

namespace kvl {

// A rectangle of board cells, inclusive, top-left to bottom-right.
struct Block {
  int top = 1;
  int left = 1;
  int bottom = 1;
  int right = 1;

  bool Holds(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
  bool operator==(const Block&) const = default;
};

// Cells copied out of a board: character and both colours, row by row. Never a player.
struct Clipboard {
  struct Cell {
    std::uint8_t code = 32;
    std::uint8_t foreground = 15;
    std::uint8_t background = 0;
  };
  int rows = 0;
  int columns = 0;
  std::vector<Cell> cells;
};

enum class SelectionState {
  kNone,
  kStretching,  // from its corner to the cursor
  kFixed,       // from its corner to its end
};

struct ExtendedState {
  SelectionState selection = SelectionState::kNone;
  int selection_row = 0;
  int selection_column = 0;
  int selection_end_row = 0;
  int selection_end_column = 0;

  // The left button is held on the board: the drag paints, and its step stays open.
  bool mouse_dragging = false;
  int drag_row = 0;  // the drag's last cell
  int drag_column = 0;
  std::array<bool, kBoardCells> drag_painted{};  // the cells this drag has placed on

  // What K copied last; it lasts for the run, across boards.
  Clipboard clipboard;
};

}  // namespace kvl
