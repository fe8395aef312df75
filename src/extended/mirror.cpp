// Y, mirror drawing: whatever writes a cell of the board at column c (Space, draw mode, D, text
// mode, the mouse, fills, pastes, the drawing tools) has its cell written at column 60 - c too,
// with the glyph's left-right twin and the same colours; column 30 is its own mirror. The
// mirror image joins the step of the write. Which cells were written is known from the marks
// every write of a cell leaves for mirror drawing. Where a write covered both a cell and its
// mirror, the left one is the picture. The player's cell is never written, nor mirrored as a
// source.
#include <vector>

#include "console/numbers.hpp"
#include "editor/cell_text.hpp"
#include "extended/extended_editor.hpp"

namespace kvl {
namespace {

constexpr int kMirrorSum = kBoardColumns + 1;  // column c and its mirror add up to this
constexpr int kMirrorColumn = kMirrorSum / 2;

}  // namespace

void ExtendedEditor::ToggleMirror() {
  SplitStep();
  state_.mirror = !state_.mirror;
  MirrorBaseline();  // what was written before is no mirror drawing
}

void ExtendedEditor::MirrorBaseline() {
  e_.WrittenCells.ForMirror.Clear();
}

void ExtendedEditor::MirrorWrites() {
  if (!state_.mirror) return;
  std::vector<bool> written(kCellArraySize, false);
  for (const std::uint16_t i : e_.WrittenCells.ForMirror.List()) written[i] = true;
  const int keep = KeptCell();
  const int board_on_view = Whole(e_.CurrentBoard);
  bool over_cursor = false;
  for (int board = 1; board <= 2; ++board) {
    for (int row = 1; row <= kBoardRows; ++row) {
      for (int column = 1; column <= kBoardColumns; ++column) {
        const int i = CellIndex(board, row, column);
        const int twin_column = kMirrorSum - column;
        const int j = CellIndex(board, row, twin_column);
        if (!written[static_cast<std::size_t>(i)] || column == kMirrorColumn) continue;
        if (column > kMirrorColumn && written[static_cast<std::size_t>(j)]) continue;
        if (i == keep || j == keep || e_.CellKind[i] != 0 || e_.CellKind[j] != 0) continue;
        const auto code = static_cast<std::uint8_t>(Whole(e_.CellChar[i]));
        const std::uint8_t twin = Twin(Flip::kLeftRight, code);
        e_.StoreCell(j, twin, e_.CellForeground[i], e_.CellBackground[i], 0);
        // A line's remembered joins go over too, so a D stroke on the mirror side joins alike.
        const ExtendedState::LineJoin& known = state_.line_joins[static_cast<std::size_t>(i)];
        ExtendedState::LineJoin& mirrored = state_.line_joins[static_cast<std::size_t>(j)];
        mirrored = {};
        if (known.code == code) {
          mirrored.code = twin;
          mirrored.arms = known.arms;
          std::swap(mirrored.arms[static_cast<std::size_t>(Arm::kLeft)],
                    mirrored.arms[static_cast<std::size_t>(Arm::kRight)]);
        }
        if (board != board_on_view) continue;
        e_.DrawBoardCell(row, twin_column);
        over_cursor =
            over_cursor || (row == Whole(e_.CursorRow) && twin_column == Whole(e_.CursorColumn));
      }
    }
  }
  if (over_cursor) e_.MoveCursorGlyph();
  MirrorBaseline();
}

}  // namespace kvl
