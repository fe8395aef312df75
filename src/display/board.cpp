// The full screen redraw: loads the world when due, composes sidebar and board on the hidden
// page 1, finds the player's start cell, and shows the picture with one page copy.
#include "console/numbers.hpp"
#include "editor/cell_text.hpp"
#include "editor/editor.hpp"
#include "world/world_format.hpp"

namespace kvl {
namespace {

constexpr int kVisiblePage = 0;
constexpr int kDrawingPage = 1;

}  // namespace

void Editor::RedrawBoard() {
  // Written on the visible page, so the message stays on view while loading and composing.
  ShowStatus();
  if (RedrawOnly == 0 && CreatingWorld == 0) LoadWorld();

  console_.SelectPages(kDrawingPage, kVisiblePage);
  console_.ClearScreen();
  DrawSidebar();

  for (int row = 1; row <= kBoardRows; ++row) {
    for (int column = 1; column <= kBoardColumns; ++column) {
      const long i = ToWhole(DrawCellIndex);
      // A caller that forgot to set the first index must not read past the cell arrays.
      if (i < 1 || i >= kCellArraySize) console_.RaiseError(kErrorOutOfRange);
      if (RedrawOnly == 0 && CellKind[i] == kPlayerStartKind) {
        PlayerRow = static_cast<float>(row);
        PlayerColumn = static_cast<float>(column);
        PlayerChar = CellChar[i];
        PlayerForeground = CellForeground[i];
        PlayerBackground = CellBackground[i];
      }
      console_.MoveCursor(row, column);
      console_.SetColor(CellForeground[i], CellBackground[i]);
      const long code = ToWhole(CellChar[i]);
      if (code < 0 || code > 255) console_.RaiseError(kErrorOutOfRange);
      console_.WriteGlyph(static_cast<unsigned char>(code));
      DrawCellIndex += 1;
    }
  }

  console_.SelectPages(kVisiblePage, kVisiblePage);
  console_.CopyPage(kDrawingPage, kVisiblePage);
  LoadStatus = 1;
  RedrawOnly = 0;
}

void Editor::DrawBoardCell(double row, double column) {
  const int i = CellIndexAt(console_, CurrentBoard, row, column);
  WriteCharAt(console_, row, column, CellForeground[i], CellBackground[i],
              CharText(console_, CellChar[i]));
}

}  // namespace kvl
