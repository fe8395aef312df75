// Extended mode: undo and redo, the second board, picking a cell, blocks and fills, the mouse,
// the key help and the info line on row 24. It joins an Editor through the editor's seams
// (editing begins, saved) and through the key map; without it the editor is the plain one.
#pragma once

#include <optional>

#include "console/port.hpp"
#include "editor/editor.hpp"
#include "editor/history.hpp"
#include "extended/extended_state.hpp"

namespace kvl {

class ExtendedEditor {
 public:
  // When editing begins the history starts and the info line shows; a save marks the world
  // in memory as the file's.
  explicit ExtendedEditor(Editor& editor);
  ExtendedEditor(const ExtendedEditor&) = delete;
  ExtendedEditor& operator=(const ExtendedEditor&) = delete;

  // Around each key: the key opens a step of the history and closes it after, except while a
  // draw-mode stroke or a mouse drag goes on; then the selection and the info line are shown.
  void BeginKey();
  void EndKey();

  // The history (history_steps.cpp).
  void StartHistory();  // the world on view is the start and the saved one
  void BeginStep();     // opens a step (one operation)
  void CommitStep();    // closes it, kept when it changed the world
  void UndoStep();
  void RedoStep();
  void NoteSaved();  // the world in memory is now the file's

  // The board on view (boards.cpp).
  void ShowBoardOnView();  // the whole screen from the cell arrays, nothing stored
  void ChangeBoard();
  // The selection reversed on the terminal.
  void ShowSelection();
  // A block of cells redrawn from the cell arrays, with the player and the cursor glyph on top.
  void DrawBlock(const Block& block);
  // Home, End, Page Up, Page Down: to an edge of the board, as an arrow would move there.
  void MoveToColumn(int column);
  void MoveToRow(int row);

  void ShowInfoLine();  // info_line.cpp
  void ShowKeyHelp();   // key_help.cpp

  // The cell under the cursor as the current item and colours (pick.cpp), and the selectors
  // stepped, as their keys step them, to a pattern or colour.
  void PickCell();
  void ChoosePattern(float pattern);
  void ChooseForeground(float foreground);
  void ChooseBackground(float background);
  // A swatch's colour as the foreground, blinking while flashing is on.
  void ChooseSwatchForeground(int colour);

  // Blocks and fills (block_commands.cpp), each one step of the history.
  void SelectionKey();       // M: starts a selection at the cursor, or fixes the one stretching
  void ClearSelection();     // Escape
  void CopySelection();      // K
  void PasteClipboard();     // G: its top-left corner at the cursor
  void FillSelection();      // L: the current item in the current colours
  void EraseSelection();     // Delete: blank cells
  void FloodFillAtCursor();  // O
  // The selection on view, or nothing.
  std::optional<Block> Selection() const;

  // The mouse (mouse.cpp). A left press on the board moves the cursor there and starts a drag
  // that paints, one step of the history until the release.
  void PressOnBoard(int row, int column);
  void DragTo(int row, int column);  // kept on the board
  void ReleaseMouse();
  // A key that is no mouse report ends a drag whose release never came.
  void EndDrag() { state_.mouse_dragging = false; }

  Editor& editor() { return e_; }
  const History& history() const { return history_; }
  ExtendedState& state() { return state_; }
  const ExtendedState& state() const { return state_; }

 private:
  Editor& e_;
  Console& console_;
  History history_;
  ExtendedState state_;

  void ShowRestoredStep(const History::Step* step, float board_before);
  void PaintCell(int row, int column);
  bool& Painted(int row, int column);  // whether this drag has placed on a board cell
  // Runs a block operation as a step of its own and draws the block it wrote.
  template <typename Operation>
  void OwnStep(Operation operation);
};

}  // namespace kvl
