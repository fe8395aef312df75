// The info line of extended mode, row 24 under the board: the board on view, the cursor's
// place, the cell under it, what the keys do (draw mode, text, lines), the steps that can be
// undone (a + before the count once the oldest were dropped), whether the world in memory differs
// from its file or was just saved, and where the help is. Every field keeps its columns, so an
// update rewrites only what changed.
#include <cstdio>
#include <string>

#include "console/numbers.hpp"
#include "editor/cell_text.hpp"
#include "extended/extended_editor.hpp"

namespace kvl {
namespace {

constexpr int kInfoRow = 24;
constexpr int kInfoForeground = 0;
constexpr int kInfoBackground = 7;

}  // namespace

void ExtendedEditor::ShowInfoLine() {
  const int i = CellIndexAt(console_, e_.CurrentBoard, e_.CursorRow, e_.CursorColumn);
  const char* mode = e_.DrawMode == 1 ? "Draw on" : "Draw off";
  if (state_.key_state == KeyState::kText) mode = "Text";
  if (state_.key_state == KeyState::kLines)
    mode = state_.line_style == LineStyle::kSingle ? "Lines \xC4" : "Lines \xCD";
  const bool modified = history_.Modified(e_);
  if (modified) state_.saved = false;
  char text[2 * kScreenColumns];
  std::snprintf(text, sizeof text,
                " Board %ld  Row %2ld Col %2ld  Char %3ld Fg %2ld Bg %2ld %-8s Undo%c%-4zu %-8s "
                "H help",
                ToWhole(e_.CurrentBoard), ToWhole(e_.CursorRow), ToWhole(e_.CursorColumn),
                ToWhole(e_.CellChar[i]), ToWhole(e_.CellForeground[i]),
                ToWhole(e_.CellBackground[i]), mode, history_.DroppedOldest() ? '+' : ' ',
                history_.UndoCount(),
                modified       ? "modified"
                : state_.saved ? "saved"
                               : "");
  std::string line(text);
  line.resize(kScreenColumns, ' ');
  console_.MoveCursor(kInfoRow, 1);
  console_.SetColor(kInfoForeground, kInfoBackground);
  // Glyph by glyph: a line end on this row would scroll the screen.
  for (char c : line) console_.WriteGlyph(static_cast<unsigned char>(c));
}

}  // namespace kvl
