// Undo and redo as the user sees them: each key a step of the history, and the cells a step
// put back drawn again.
#include "extended/extended_editor.hpp"

namespace kvl {

void ExtendedEditor::StartHistory() {
  history_.Start(e_);
}

void ExtendedEditor::NoteSaved() {
  state_.saved = true;
  state_.clipboard_on_view = false;
}

void ExtendedEditor::BeginStep() {
  history_.Begin(e_);
}

// The mirror image of what the step wrote belongs to it.
void ExtendedEditor::CommitStep() {
  MirrorWrites();
  if (history_.Commit(e_)) state_.clipboard_on_view = false;
}

void ExtendedEditor::SplitStep() {
  CommitStep();
  BeginStep();
}

void ExtendedEditor::UndoStep() {
  const float board = e_.CurrentBoard;
  ShowRestoredStep(history_.Undo(e_), board);
}

void ExtendedEditor::RedoStep() {
  const float board = e_.CurrentBoard;
  ShowRestoredStep(history_.Redo(e_), board);
}

// The cells the step put back, the player where it stands now and the cursor on the step's
// cell; the whole board when the step happened on the other one.
void ExtendedEditor::ShowRestoredStep(const History::Step* step, float board_before) {
  MirrorBaseline();
  if (step == nullptr) return;
  state_.clipboard_on_view = false;
  // The player's cell is the start cell the board now holds, as after a change of board: a Z
  // after an undo to a board with a player must move that player, not add a second one.
  const int board = static_cast<int>(e_.CurrentBoard);
  const auto start = PlayerStart(board, [this](int i) { return e_.CellKind[i]; });
  e_.FirstPlayerPlacement = start ? 0 : 1;
  if (start) e_.PlayerCellIndex = static_cast<float>(CellIndex(board, start->row, start->column));
  if (e_.CurrentBoard != board_before) {
    ShowBoardOnView();
  } else {
    const int first = CellIndex(static_cast<int>(e_.CurrentBoard), 1, 1);
    for (const int index : history_.CellsOf(*step)) {
      const int offset = index - first;
      if (offset < 0 || offset >= kBoardCells) continue;
      e_.DrawBoardCell(offset / kBoardColumns + 1, offset % kBoardColumns + 1);
    }
    DrawPlayerGlyph();
  }
  e_.ShowStatus();
  e_.MoveCursorGlyph();
}

}  // namespace kvl
