// The full redraw: loads the world when due, composes sidebar and board on the hidden page 1,
// takes the player from its start cell, and shows the picture with one page copy onto page 0.
#include "console/numbers.hpp"
#include "editor/editor.hpp"
#include "format/world_format.hpp"

namespace kvl {
namespace {

constexpr int kVisiblePage = 0;
constexpr int kDrawingPage = 1;

}  // namespace

void Editor::RedrawBoard() {
  // Written on the visible page, so the message stays on view while loading and composing.
  // Without "Loading...." in the field (a world just created is loaded again) there is nothing
  // to keep on view, and the half-built page is not shown.
  ShowStatus();
  if (RedrawOnly == 0 && CreatingWorld == 0) {
    if (LoadStatus == 0) console_.Present();
    LoadWorld();
  }

  console_.SelectPages(kDrawingPage, kVisiblePage);
  console_.ClearScreen();
  DrawSidebar();

  for (int row = 1; row <= kBoardRows; ++row) {
    for (int column = 1; column <= kBoardColumns; ++column) {
      const long i = ToWhole(DrawCellIndex);
      // A caller that forgot to set the first index must not read past the cell arrays.
      if (i < 1 || i >= kCellArraySize) console_.RaiseError(kErrorOutOfRange);
      console_.MoveCursor(row, column);
      console_.SetColor(CellForeground[i], CellBackground[i]);
      const long code = ToWhole(CellChar[i]);
      if (code < 0 || code > 255) console_.RaiseError(kErrorOutOfRange);
      console_.WriteGlyph(static_cast<unsigned char>(code));
      DrawCellIndex += 1;
    }
  }
  // The board drawn is the current one: every caller sets DrawCellIndex to its first cell.
  if (RedrawOnly == 0) {
    const int board = static_cast<int>(ToWhole(CurrentBoard));
    if (board < 1 || board > kWorldBoards) console_.RaiseError(kErrorOutOfRange);
    TakePlayerFromStartCell(board);
  }

  console_.SelectPages(kVisiblePage, kVisiblePage);
  console_.CopyPage(kDrawingPage, kVisiblePage);
  LoadStatus = 1;
  RedrawOnly = 0;
}

std::optional<int> Editor::TakePlayerFromStartCell(int board) {
  const auto start = PlayerStart(board, [this](int i) { return CellKind[i]; });
  if (!start) return std::nullopt;
  const int i = CellIndex(board, start->row, start->column);
  PlayerRow = static_cast<float>(start->row);
  PlayerColumn = static_cast<float>(start->column);
  PlayerChar = CellChar[i];
  PlayerForeground = CellForeground[i];
  PlayerBackground = CellBackground[i];
  return i;
}

void Editor::RedrawScreen() {
  console_.SetColor(15, 0);
  console_.ClearScreen();
  DrawCellIndex = static_cast<float>(CellIndex(static_cast<int>(ToWhole(CurrentBoard)), 1, 1));
  RedrawOnly = 1;
  DrawSidebar();
  ShowStatus();
  RedrawBoard();
}

}  // namespace kvl
