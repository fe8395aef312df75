// The info line of extended mode, row 24 under the board: the board on view, the cursor's
// place, the cell under it, draw mode, the steps that can be undone, and whether the world in
// memory differs from its file.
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
  char text[kScreenColumns + 1];
  std::snprintf(text, sizeof text,
                " Board %ld  Row %2ld Col %2ld  Char %3ld Fg %2ld Bg %2ld  Draw %-3s  Undo %zu  %s",
                ToWhole(e_.CurrentBoard), ToWhole(e_.CursorRow), ToWhole(e_.CursorColumn),
                ToWhole(e_.CellChar[i]), ToWhole(e_.CellForeground[i]),
                ToWhole(e_.CellBackground[i]), e_.DrawMode == 1 ? "on" : "off",
                history_.UndoCount(), history_.Modified(e_) ? "modified" : "");
  std::string line(text);
  line.resize(kScreenColumns, ' ');
  console_.MoveCursor(kInfoRow, 1);
  console_.SetColor(kInfoForeground, kInfoBackground);
  // Glyph by glyph: a line end on this row would scroll the screen.
  for (char c : line) console_.WriteGlyph(static_cast<unsigned char>(c));
}

}  // namespace kvl
