// Writing on the board: text typed at the cursor, pastes, and box lines drawn with the arrows. Rows
// and columns are the board's, 1-based; the player's cell is never written.
#include <algorithm>

#include "console/numbers.hpp"
#include "console/port.hpp"
#include "editor/cell_text.hpp"
#include "extended/extended_editor.hpp"

namespace kvl {
namespace {

constexpr int kTabWidth = 8;

}  // namespace

bool ExtendedEditor::WriteCell(int row, int column, unsigned char code) {
  const int i = CellIndex(Whole(e_.CurrentBoard), row, column);
  if (i == KeptCell()) return false;
  e_.StoreCell(i, code, e_.CurrentForeground, e_.CurrentBackground, 0);
  e_.DrawBoardCell(row, column);
  return true;
}

void ExtendedEditor::MoveCursorOnly(int row, int column) {
  e_.PrevCursorRow = e_.CursorRow;
  e_.PrevCursorColumn = e_.CursorColumn;
  e_.CursorRow = static_cast<float>(row);
  e_.CursorColumn = static_cast<float>(column);
  e_.ClampCursor();
  e_.ShowStatus();
  e_.MoveCursorGlyph();
}

// The run of typing is a step of its own, also in draw mode, whose stroke goes on after it.
void ExtendedEditor::EnterTextMode() {
  SplitStep();
  state_.key_state = KeyState::kText;
  state_.text_column = Whole(e_.CursorColumn);
}

void ExtendedEditor::LeaveTextMode() {
  state_.key_state = KeyState::kEditing;
  SplitStep();
}

// Typing skips over the player's cell; at the last column the cursor stays and the next
// character lands there again.
void ExtendedEditor::TypeChar(unsigned char code) {
  const int row = Whole(e_.CursorRow);
  int column = Whole(e_.CursorColumn);
  const int player = KeptCell();
  const int board = Whole(e_.CurrentBoard);
  while (CellIndex(board, row, column) == player && column < kBoardColumns) ++column;
  if (!WriteCell(row, column, code)) return;
  MoveCursorOnly(row, std::min(column + 1, kBoardColumns));
}

void ExtendedEditor::TypeBackspace() {
  const int row = Whole(e_.CursorRow);
  int column = Whole(e_.CursorColumn);
  if (column <= 1) return;
  --column;
  const int player = KeptCell();
  const int board = Whole(e_.CurrentBoard);
  while (CellIndex(board, row, column) == player && column > 1) --column;
  WriteCell(row, column, ' ');
  MoveCursorOnly(row, column);
}

void ExtendedEditor::TypeLineEnd() {
  MoveCursorOnly(std::min(Whole(e_.CursorRow) + 1, kBoardRows), state_.text_column);
}

// A paste lands as G lands a block: line k of it on row k below the cursor, from the cursor's
// column, a tab to the next stop counted from there without writing the cells it passes; what
// falls past row 23 or column 59 is cut and counted, and the player's cell keeps the player.
// Once nothing more can land on a row the text is only counted up to the line end, and past
// the last row to its end, so a long paste costs little more than what it can change; the
// status and the cursor are drawn once, where typing the paste would have left them.
void ExtendedEditor::TypePaste(std::string_view text) {
  SplitStep();
  const int left = Whole(e_.CursorColumn);
  int row = Whole(e_.CursorRow);
  int column = left;
  std::size_t cut = 0;
  const std::size_t size = text.size();
  for (std::size_t at = 0; at < size;) {
    if (row > kBoardRows) {  // nothing more lands at all
      cut += PastedCharacters(text.substr(at));
      break;
    }
    if (column > kBoardColumns) {  // nothing more lands before the line end
      const std::size_t end = PastedLineEnd(text, at);
      cut += PastedCharacters(text.substr(at, end - at));
      at = end;
      if (at == size) break;
    }
    const char c = text[at++];
    if (c == '\r') {
      ++row;
      column = left;
    } else if (c == '\t') {
      do {
        ++column;
      } while ((column - left) % kTabWidth != 0 && column <= kBoardColumns);
    } else {
      const char code = c == kPastedGlyph && at < size ? text[at++] : c;
      WriteCell(row, column, static_cast<unsigned char>(code));
      ++column;
    }
  }
  MoveCursorOnly(std::min(row, kBoardRows), std::min(column, kBoardColumns));
  if (cut > 0)
    notice_ = std::to_string(cut) + (cut == 1 ? " character" : " characters") +
              " of the paste cut at the board's edges";
  SplitStep();
}

void ExtendedEditor::CycleLineMode() {
  if (state_.key_state != KeyState::kLines) {
    SplitStep();
    state_.key_state = KeyState::kLines;
    state_.line_style = LineStyle::kSingle;
  } else if (state_.line_style == LineStyle::kSingle) {
    state_.line_style = LineStyle::kDouble;
  } else {
    state_.key_state = KeyState::kEditing;
    SplitStep();
  }
}

// A cell that still shows the glyph its last join gave keeps that join's arms: a lone arm shows
// as a straight line, which read back alone would be two.
void ExtendedEditor::JoinLine(int row, int column, Arm arm, std::uint8_t style) {
  const int i = CellIndex(Whole(e_.CurrentBoard), row, column);
  ExtendedState::LineJoin& known = state_.line_joins[static_cast<std::size_t>(i)];
  const auto code = static_cast<std::uint8_t>(Whole(e_.CellChar[i]));
  const Arms arms = Joined(known.code == code ? known.arms : ArmsOf(code), arm, style);
  const std::uint8_t glyph = BoxGlyph(arms);
  if (WriteCell(row, column, glyph)) known = {glyph, arms};
}

// The cell left and the cell entered are joined: each gets the arm towards the other.
void ExtendedEditor::LineMove(int row_step, int column_step) {
  const int row = Whole(e_.CursorRow), column = Whole(e_.CursorColumn);
  const int to_row = std::clamp(row + row_step, 1, kBoardRows);
  const int to_column = std::clamp(column + column_step, 1, kBoardColumns);
  if (to_row == row && to_column == column) return;
  const Arm out = row_step < 0      ? Arm::kUp
                  : row_step > 0    ? Arm::kDown
                  : column_step < 0 ? Arm::kLeft
                                    : Arm::kRight;
  const Arm back = out == Arm::kUp     ? Arm::kDown
                   : out == Arm::kDown ? Arm::kUp
                   : out == Arm::kLeft ? Arm::kRight
                                       : Arm::kLeft;
  const std::uint8_t style = state_.line_style == LineStyle::kSingle ? 1 : 2;
  JoinLine(row, column, out, style);
  JoinLine(to_row, to_column, back, style);
  MoveCursorOnly(to_row, to_column);
}

}  // namespace kvl
