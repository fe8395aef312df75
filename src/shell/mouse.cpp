// The mouse in extended mode. A left click on the board moves the cursor there as the arrow
// keys would (in draw mode the item is placed); holding the left button and moving paints
// along the path, each cell once, and the whole drag is one step of the history. A click on
// the pattern palette chooses that pattern; on a colour swatch the left button chooses the
// foreground, the right one the background. The selectors step there as their keys would, so
// the markers move the same way. Anywhere else a click does nothing.
#include <algorithm>
#include <cstdlib>

#include "editor/editor.hpp"

namespace kvl {
namespace {

// The sidebar's palette and swatches: two rows, patterns 0-6 and 7-13, colours 0-7 and 8-15.
constexpr int kPaletteTop = 6;
constexpr int kPaletteLeft = 62;
constexpr int kPatternsPerRow = 7;
constexpr int kSwatchLeft = 71;
constexpr int kColoursPerRow = 8;
constexpr float kBlinkOffset = 16;

// Which of a two-row strip of slots (row, column) names, or -1.
int SlotAt(int row, int column, int left, int per_row) {
  if (row < kPaletteTop || row > kPaletteTop + 1) return -1;
  if (column < left || column >= left + per_row) return -1;
  return (row - kPaletteTop) * per_row + (column - left);
}

bool OnBoard(int row, int column) {
  return row >= 1 && row <= kBoardRows && column >= 1 && column <= kBoardColumns;
}

// Whether this drag has placed the item on a board cell.
bool& Painted(Editor& e, int row, int column) {
  return e.DragPainted[static_cast<std::size_t>((row - 1) * kBoardColumns + (column - 1))];
}

// Places the item on one cell of the drag, unless this drag placed there already.
void PaintCell(Editor& e, int row, int column) {
  bool& painted = Painted(e, row, column);
  e.PrevCursorRow = e.CursorRow;
  e.PrevCursorColumn = e.CursorColumn;
  e.CursorRow = static_cast<float>(row);
  e.CursorColumn = static_cast<float>(column);
  if (!painted) {
    painted = true;
    e.PlaceItem();
  }
  e.MoveCursorGlyph();
}

// From the drag's last cell to row, column, one cell at a time on a straight line, so a fast
// move of the mouse leaves no gaps.
void DragTo(Editor& e, int row, int column) {
  int r = static_cast<int>(e.DragRow);
  int c = static_cast<int>(e.DragColumn);
  PaintCell(e, r, c);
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
    PaintCell(e, r, c);
  }
  e.DragRow = static_cast<float>(row);
  e.DragColumn = static_cast<float>(column);
  e.ShowStatus();
}

void Press(Editor& e, const MouseReport& report) {
  const int row = report.row, column = report.column;
  if (OnBoard(row, column)) {
    if (report.button != MouseReport::kLeft) return;
    // In draw mode too the drag is a step of its own: the stroke so far is closed first. The
    // step starts with the cursor on the pressed cell, where an undo of the drag puts it back.
    e.CommitStep();
    e.CursorRow = static_cast<float>(row);
    e.CursorColumn = static_cast<float>(column);
    e.BeginStep();
    e.CursorMoved();
    e.MouseDragging = 1;
    e.DragRow = e.CursorRow;
    e.DragColumn = e.CursorColumn;
    e.DragPainted.fill(false);
    if (e.DrawMode == 1) Painted(e, row, column) = true;  // the move placed it
    return;
  }
  if (const int pattern = SlotAt(row, column, kPaletteLeft, kPatternsPerRow); pattern >= 0) {
    if (report.button == MouseReport::kLeft) e.ChoosePattern(static_cast<float>(pattern));
    return;
  }
  if (const int colour = SlotAt(row, column, kSwatchLeft, kColoursPerRow); colour >= 0) {
    if (report.button == MouseReport::kLeft)
      e.ChooseForeground(static_cast<float>(colour) + (e.Flashing == 1 ? kBlinkOffset : 0));
    if (report.button == MouseReport::kRight) e.ChooseBackground(static_cast<float>(colour));
  }
}

}  // namespace

void Editor::TakeMouse(const MouseReport& report) {
  switch (report.action) {
    case MouseReport::kPress:
      MouseDragging = 0;
      Press(*this, report);
      break;
    case MouseReport::kDrag:
      // Off the board the drag follows along its edge.
      if (MouseDragging == 1 && report.button == MouseReport::kLeft)
        DragTo(*this, std::clamp<int>(report.row, 1, kBoardRows),
               std::clamp<int>(report.column, 1, kBoardColumns));
      break;
    case MouseReport::kRelease:
      if (MouseDragging == 1) {
        CommitStep();  // the drag's step; a draw-mode stroke goes on as a new one
        BeginStep();
      }
      MouseDragging = 0;
      break;
  }
}

}  // namespace kvl
