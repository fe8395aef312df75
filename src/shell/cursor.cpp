// The editing cursor: kept on the board, its glyph moved along with it, and its blink.
#include "editor/cell_text.hpp"
#include "editor/commands.hpp"
#include "editor/editor.hpp"

namespace kvl {
namespace {

constexpr int kCursorGlyph = 197;
constexpr int kGlyphForeground = 15;
constexpr int kGlyphBackground = 0;

// How long a blink shows the cell under the glyph. About five frames of a 60 Hz screen is
// plainly seen, yet well below the gap between two keys of fast typing or key repeat, so a
// blink never makes typing feel slow; keys typed meanwhile wait in the keyboard queue.
constexpr double kBlinkPauseSeconds = 0.08;

// The faster moves: Home and End to the first and last column, Page Up and Page Down to the
// first and last row; in draw mode the item lands where the cursor does, as with an arrow.
template <float EditorState::*kAxis, int kTo>
void MoveTo(Editor& e) {
  e.*kAxis = kTo;
  e.CursorMoved();
}

constexpr Command kMoveCommands[] = {
    {"", nullptr, 0, MoveTo<&EditorState::CursorColumn, 1>, kEndsPass, "G"},
    {"", nullptr, 0, MoveTo<&EditorState::CursorColumn, kBoardColumns>, kEndsPass, "O"},
    {"", nullptr, 0, MoveTo<&EditorState::CursorRow, 1>, kEndsPass, "I"},
    {"", nullptr, 0, MoveTo<&EditorState::CursorRow, kBoardRows>, kEndsPass, "Q"},
};

}  // namespace

std::span<const Command> MoveCommands() {
  return kMoveCommands;
}

void Editor::ClampCursor() {
  if (CursorRow > kBoardRows) CursorRow = kBoardRows;
  if (CursorRow < 1) CursorRow = 1;
  if (CursorColumn > kBoardColumns) CursorColumn = kBoardColumns;
  if (CursorColumn < 1) CursorColumn = 1;
}

void Editor::CursorMoved() {
  ClampCursor();
  ShowStatus();
  if (DrawMode == 1) PlaceItem();
  MoveCursorGlyph();
}

void Editor::MoveCursorGlyph() {
  WriteCharAt(console_, PrevCursorRow, PrevCursorColumn, kGlyphForeground, kGlyphBackground, " ");
  RestorePrevCell();
  WriteCharAt(console_, CursorRow, CursorColumn, kGlyphForeground, kGlyphBackground,
              CharText(console_, kCursorGlyph));
}

void Editor::RestorePrevCell() {
  DrawBoardCell(PrevCursorRow, PrevCursorColumn);
}

void Editor::BlinkCursor() {
  DrawBoardCell(CursorRow, CursorColumn);
  // A key that comes meanwhile is not held back: the glyph is back at once.
  console_.PauseUntilKey(kBlinkPauseSeconds);
  WriteCharAt(console_, CursorRow, CursorColumn, kGlyphForeground, kGlyphBackground,
              CharText(console_, kCursorGlyph));
}

}  // namespace kvl
