// Extended mode: undo and redo, the second board, picking a cell, blocks and fills, the mouse,
// the key help and the info line on row 24. It joins an Editor through the editor's seams
// (editing begins, saved) and through the key map; without it the editor is the plain one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/port.hpp"
#include "editor/editor.hpp"
#include "editor/history.hpp"
#include "extended/extended_state.hpp"
#include "extended/mirror_twins.hpp"

namespace kvl {

// The info line's clipboard field within width: its size, the name it came from (shortened
// with an ellipsis where the room is short) and what follows the name, kept whole.
std::string ClipField(const Clipboard& clip, std::string_view name, std::string_view after,
                      std::size_t width);

class ExtendedEditor {
 public:
  // When editing begins the history starts and the info line shows; after a save it says so.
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
  // The step so far is closed, and what follows is a new one (another key in line mode, the
  // end of a paste or a drag).
  void SplitStep();
  void UndoStep();
  void RedoStep();
  void NoteSaved();  // a save worked: the info line says so

  // The board on view (boards.cpp).
  void ShowBoardOnView();  // the whole screen from the cell arrays, nothing stored
  void ChangeBoard();
  // Z: the player to the cursor, also on a board that has none yet.
  void PlacePlayer();
  // The selection reversed on the terminal.
  void ShowSelection();
  // A block of cells redrawn from the cell arrays, with the player and the cursor glyph on top.
  void DrawBlock(const Block& block);
  // Home, End, Page Up, Page Down: to an edge of the board, as an arrow would move there.
  void MoveToColumn(int column);
  void MoveToRow(int row);

  void ShowInfoLine();  // info_line.cpp

  // S (save_key.cpp): the save, except of a world changed on disk since it was opened or
  // saved, the first time: that only shows a warning, and S again soon after writes over it.
  void SaveKey();
  // Whether the warning's time for a second S is still running; ends it when it is not.
  bool OverwriteWindowOpen();
  // A message in place of the info line's fields (cut to fit before "H help"), until the next
  // key.
  void ShowNotice(std::string text);
  // The key help (key_help.cpp): the lines given over the board, a page at a time when they
  // need more rows than it has, each page saying how to reach the others.
  void ShowKeyHelp(std::vector<std::string> lines);
  void NextHelpPage();  // after the last page: back to the board
  void PreviousHelpPage();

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
  void CopySelection();      // K: also to whoever asked (WhenCopied)
  void PasteClipboard();     // G: its top-left corner at the cursor
  void FillSelection();      // L: the current item in the current colours
  void EraseSelection();     // Delete: blank cells
  void FloodFillAtCursor();  // O
  // The selection on view, or nothing.
  std::optional<Block> Selection() const;
  // The clipboard filled from outside, before editing begins: a file imported (named for the
  // info line, with how many of its cells were approximated), or the block an earlier run
  // copied.
  void GiveClipboard(Clipboard clipboard, std::string name = {}, int approximated = 0);
  void WhenCopied(std::function<void(const Clipboard&)> listener) {
    copied_.push_back(std::move(listener));
  }

  // Drawing tools on the fixed selection, each one step of the history; the player's cell is
  // never written.
  // E (outline.cpp): box lines round the selection, in the style D draws, joined to the lines on
  // the board as a D stroke joins them; a selection one row high or one column wide is a line.
  void OutlineSelection();
  // J, N (flip.cpp): the selection flipped in place, each glyph turned into its mirror twin.
  void FlipSelection(Flip flip);
  // Y (mirror.cpp): while on, every cell written at column c is written at column 60 - c too,
  // with its left-right twin, in the same step.
  void ToggleMirror();

  // Writing (writing.cpp). T: text mode, where each printable key is typed onto the board.
  void EnterTextMode();
  void LeaveTextMode();
  void TypeChar(unsigned char code);
  void TypeBackspace();
  void TypeLineEnd();
  // A paste typed onto the board as in text mode, each line from the column it began at; one
  // step of the history.
  void TypePaste(std::string_view text);
  // D: single lines, double lines, off; the arrows draw box lines while on.
  void CycleLineMode();
  void LineMove(int row_step, int column_step);
  // W: every cell of the board on view that looks like the one under the cursor becomes the
  // current item in the current colours; one step.
  void ReplaceLikeCursor();

  // The character chart (chart.cpp): all 256 characters over the board, until a key takes one
  // as the current item (or Esc leaves the item as it was).
  void ShowChart();
  void MoveChartHighlight(int step);
  void ChartHome();
  void TakeChartCode();
  // The code shown at a screen place of the chart, or -1.
  int ChartCodeAt(int row, int column) const;
  void TakeChartCodeAt(int row, int column);

  // The chart or the key help closes, the screen under it back as it was (overlay.cpp).
  void CloseOverlay();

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
  std::string notice_;
  std::vector<std::function<void(const Clipboard&)>> copied_;

  void ShowRestoredStep(const History::Step* step, float board_before);
  // Writes one board cell of the board on view in the current colours, kind 0, unless it is the
  // player's; whether it wrote.
  bool WriteCell(int row, int column, unsigned char code);
  // Joins the cell to its neighbour with one more arm of box line, as a D stroke does.
  void JoinLine(int row, int column, Arm arm, std::uint8_t style);
  // The cursor moved without placing the item, as typing and line drawing move it.
  void MoveCursorOnly(int row, int column);
  void DrawChartCell(int code, bool highlighted);
  // Keeps the screen, takes the selection's reversal off and blanks the board in white on blue
  // for the chart or the key help, whose keys then go to state.
  void OpenOverlay(KeyState state);
  void BlankOverlay();
  std::vector<std::string> help_lines_;  // the key help on view
  void DrawHelpPage();
  // Takes the cells written so far as mirrored (after undo, redo or a player move, which are
  // never mirrored).
  void MirrorBaseline();
  // Writes the mirror image of every cell written since the baseline, then takes a new one.
  void MirrorWrites();
  Page under_overlay_{};                  // the screen under the chart or the key help
  std::optional<Block> shown_selection_;  // reversed on the terminal by the last ShowSelection
  void PaintCell(int row, int column);
  // Whether the board on view has a player, and its glyph drawn where it stands.
  bool PlayerOnView() const;
  // The player's cell, which no writer of extended mode writes; -1 while the board on view has
  // no player (none on it since it was opened or shown, until Z places one).
  int KeptCell();
  void DrawPlayerGlyph();
  bool& Painted(int row, int column);  // whether this drag has placed on a board cell
  // Runs a block operation as a step of its own, also in draw mode, whose stroke is otherwise
  // one step until it ends: the stroke so far is closed first, and goes on as a new step after.
  template <typename Operation>
  void OwnStep(Operation operation) {
    SplitStep();
    if (const std::optional<Block> written = operation()) DrawBlock(*written);
    SplitStep();
  }
};

}  // namespace kvl
