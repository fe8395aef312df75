// The editing cursor: kept on the board (rows 1-23, columns 1-59), its glyph moved along with
// it, and its blink. A move places the item first in draw mode, then moves the glyph.
#include "editor/cell_text.hpp"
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

}  // namespace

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
