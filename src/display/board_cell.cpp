// One board cell drawn from the cell arrays, on the page being written. Rows and columns are
// the board's, 1-based, and the same numbers on the screen.
#include "editor/cell_text.hpp"
#include "editor/editor.hpp"

namespace kvl {

void Editor::DrawBoardCell(double row, double column) {
  const int i = CellIndexAt(console_, CurrentBoard, row, column);
  WriteCharAt(console_, row, column, CellForeground[i], CellBackground[i],
              CharText(console_, CellChar[i]));
}

}  // namespace kvl
