// The mouse on the board in extended mode. A left press moves the cursor there as the arrow
// keys would (in draw mode the item is placed); holding the button and moving paints along
// the path, each cell once, and the whole drag is one step of the history. Which report does
// what, the palette and the swatches included, is in the key map.
#include <algorithm>
#include <cstdlib>

#include "extended/extended_editor.hpp"

namespace kvl {

bool& ExtendedEditor::Painted(int row, int column) {
  return state_.drag_painted[static_cast<std::size_t>((row - 1) * kBoardColumns + (column - 1))];
}

// Places the item on one cell of the drag, unless this drag placed there already.
void ExtendedEditor::PaintCell(int row, int column) {
  bool& painted = Painted(row, column);
  e_.PrevCursorRow = e_.CursorRow;
  e_.PrevCursorColumn = e_.CursorColumn;
  e_.CursorRow = static_cast<float>(row);
  e_.CursorColumn = static_cast<float>(column);
  if (!painted) {
    painted = true;
    e_.PlaceItem();
  }
  e_.MoveCursorGlyph();
}

void ExtendedEditor::PressOnBoard(int row, int column) {
  // In draw mode too the drag is a step of its own: the stroke so far is closed first. The
  // step starts with the cursor on the pressed cell, where an undo of the drag puts it back.
  CommitStep();
  e_.CursorRow = static_cast<float>(row);
  e_.CursorColumn = static_cast<float>(column);
  BeginStep();
  e_.CursorMoved();
  state_.mouse_dragging = true;
  state_.drag_row = row;
  state_.drag_column = column;
  state_.drag_painted.fill(false);
  if (e_.DrawMode == 1) Painted(row, column) = true;  // the move placed it
}

// From the drag's last cell to row, column, one cell at a time on a straight line, so a fast
// move of the mouse leaves no gaps. Off the board the drag follows along its edge.
void ExtendedEditor::DragTo(int row, int column) {
  if (!state_.mouse_dragging) return;
  row = std::clamp(row, 1, kBoardRows);
  column = std::clamp(column, 1, kBoardColumns);
  int r = state_.drag_row;
  int c = state_.drag_column;
  PaintCell(r, c);
  const int dr = std::abs(row - r), dc = std::abs(column - c);
  const int sr = row > r ? 1 : -1, sc = column > c ? 1 : -1;
  int error = dc - dr;
  while (r != row || c != column) {
    const int twice = 2 * error;
    if (twice > -dr) {
      error -= dr;
      c += sc;
    }
    if (twice < dc) {
      error += dc;
      r += sr;
    }
    PaintCell(r, c);
  }
  state_.drag_row = row;
  state_.drag_column = column;
  e_.ShowStatus();
}

void ExtendedEditor::ReleaseMouse() {
  if (state_.mouse_dragging) {
    SplitStep();  // the drag's step; a draw-mode stroke goes on as a new one
  }
  state_.mouse_dragging = false;
}

}  // namespace kvl
