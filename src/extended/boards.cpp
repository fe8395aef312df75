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

void ExtendedEditor::ShowBoardOnView() {
  e_.RedrawScreen();
  e_.ShowSelectorMarkers();
  WriteCharAt(console_, e_.PlayerRow, e_.PlayerColumn, e_.PlayerForeground, e_.PlayerBackground,
              CharText(console_, e_.PlayerChar));
}

// The other board, with its own player: its start cell (the last one in board order, as on
// loading), or the middle of the board as in a new world. The cursor keeps its place; draw
// mode places nothing on the way, and the last-character slot keeps its character.
void ExtendedEditor::ChangeBoard() {
  e_.CurrentBoard = e_.CurrentBoard == 1 ? 2 : 1;
  state_.selection = SelectionState::kNone;
  e_.PlayerRow = kStartRow;
  e_.PlayerColumn = kStartColumn;
  e_.PlayerChar = kNewPlayerChar;
  e_.PlayerForeground = kNewPlayerForeground;
  e_.PlayerBackground = kNewPlayerBackground;
  const int board = static_cast<int>(ToWhole(e_.CurrentBoard));
  if (const auto start = PlayerStart(board, [this](int i) { return e_.CellKind[i]; })) {
    const int i = CellIndex(board, start->row, start->column);
    e_.PlayerRow = static_cast<float>(start->row);
    e_.PlayerColumn = static_cast<float>(start->column);
    e_.PlayerChar = e_.CellChar[i];
    e_.PlayerForeground = e_.CellForeground[i];
    e_.PlayerBackground = e_.CellBackground[i];
  }
  e_.PrevPlayerRow = e_.PlayerRow;
  e_.PrevPlayerColumn = e_.PlayerColumn;
  e_.FirstPlayerPlacement = 1;
  ShowBoardOnView();

  const float draw_mode = e_.DrawMode;
  const std::string last_char = e_.LastChar;
  e_.DrawMode = 0;
  e_.PrevCursorRow = e_.CursorRow;
  e_.PrevCursorColumn = e_.CursorColumn;
  e_.DrawPlayer();
  e_.DrawMode = draw_mode;
  e_.LastChar = last_char;
}

void ExtendedEditor::ShowSelection() {
  const std::optional<Block> block = Selection();
  for (int row = 1; row <= kBoardRows; ++row) {
    for (int column = 1; column <= kBoardColumns; ++column)
      console_.SetReversed(row, column, block && block->Holds(row, column));
  }
}

void ExtendedEditor::DrawBlock(const Block& block) {
  for (int row = block.top; row <= block.bottom; ++row) {
    for (int column = block.left; column <= block.right; ++column) e_.DrawBoardCell(row, column);
  }
  if (block.Holds(static_cast<int>(e_.PlayerRow), static_cast<int>(e_.PlayerColumn)))
    WriteCharAt(console_, e_.PlayerRow, e_.PlayerColumn, e_.PlayerForeground, e_.PlayerBackground,
                CharText(console_, e_.PlayerChar));
  e_.MoveCursorGlyph();
}

}  // namespace kvl
