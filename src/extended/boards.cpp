// The board on view in extended mode: the other board, the whole screen drawn from the cell
// arrays, the selection reversed on the terminal, and a block of cells drawn again.
#include "console/numbers.hpp"
#include "editor/cell_text.hpp"
#include "extended/extended_editor.hpp"

namespace kvl {
namespace {

// The player of a new world, for a board that has no start cell.
constexpr float kNewPlayerChar = 2;
constexpr float kNewPlayerForeground = 15;
constexpr float kNewPlayerBackground = 1;

}  // namespace

bool ExtendedEditor::PlayerOnView() const {
  return PlayerStart(static_cast<int>(ToWhole(e_.CurrentBoard)),
                     [this](int i) { return e_.CellKind[i]; })
      .has_value();
}

int ExtendedEditor::KeptCell() {
  return e_.PlayerRow == 0 ? -1 : CheckedCellIndex(console_, e_.PlayerCellIndex);
}

void ExtendedEditor::DrawPlayerGlyph() {
  if (!PlayerOnView()) return;
  WriteCharAt(console_, e_.PlayerRow, e_.PlayerColumn, e_.PlayerForeground, e_.PlayerBackground,
              CharText(console_, e_.PlayerChar));
}

void ExtendedEditor::ShowBoardOnView() {
  e_.RedrawScreen();
  e_.ShowSelectorMarkers();
  DrawPlayerGlyph();
}

// The other board, with its own player: its start cell (the last one in board order, as on
// loading); a board without one shows none until Z places one. Looking changes no cell: the
// player is drawn, not stored. The cursor keeps its place, and draw mode places nothing.
void ExtendedEditor::ChangeBoard() {
  e_.CurrentBoard = e_.CurrentBoard == 1 ? 2 : 1;
  state_.selection = SelectionState::kNone;
  e_.PlayerRow = 0;  // none, until the start cell says where or Z places one
  e_.PlayerColumn = 0;
  e_.PlayerChar = kNewPlayerChar;
  e_.PlayerForeground = kNewPlayerForeground;
  e_.PlayerBackground = kNewPlayerBackground;
  e_.FirstPlayerPlacement = 1;
  if (const std::optional<int> i = e_.TakePlayerFromStartCell(Whole(e_.CurrentBoard))) {
    e_.PlayerCellIndex = static_cast<float>(*i);
    e_.FirstPlayerPlacement = 0;
  }
  e_.PrevPlayerRow = e_.PlayerRow;
  e_.PrevPlayerColumn = e_.PlayerColumn;
  ShowBoardOnView();
  e_.PrevCursorRow = e_.CursorRow;
  e_.PrevCursorColumn = e_.CursorColumn;
  e_.ClampCursor();
  e_.ShowStatus();
  e_.MoveCursorGlyph();
}

// Z on a board without a player: nothing stands where the player was, so nothing is blanked.
void ExtendedEditor::PlacePlayer() {
  if (!PlayerOnView()) {
    e_.PrevPlayerRow = e_.CursorRow;
    e_.PrevPlayerColumn = e_.CursorColumn;
    e_.FirstPlayerPlacement = 1;
  }
  e_.PlacePlayerRequest = 1;
  e_.DrawPlayer();
  MirrorBaseline();  // the player's old cell, blanked, is no drawing
}

// Only the cells of the selection shown last and of the one shown now can need a change: every
// other board cell is left unreversed, by this or by the clears of a redraw or an overlay.
void ExtendedEditor::ShowSelection() {
  const std::optional<Block> block = Selection();
  for (const std::optional<Block>& area : {shown_selection_, block}) {
    if (!area) continue;
    for (int row = area->top; row <= area->bottom; ++row) {
      for (int column = area->left; column <= area->right; ++column)
        console_.SetReversed(row, column, block && block->Holds(row, column));
    }
  }
  shown_selection_ = block;
}

void ExtendedEditor::DrawBlock(const Block& block) {
  for (int row = block.top; row <= block.bottom; ++row) {
    for (int column = block.left; column <= block.right; ++column) e_.DrawBoardCell(row, column);
  }
  if (block.Holds(static_cast<int>(e_.PlayerRow), static_cast<int>(e_.PlayerColumn)))
    DrawPlayerGlyph();
  e_.MoveCursorGlyph();
}

}  // namespace kvl
