// The full screen redraw: loads the world when due, composes sidebar and board on the hidden
// page 1, finds the player's start cell, and shows the picture with one page copy.
#include "console/numbers.hpp"
#include "editor/cell_text.hpp"
#include "editor/commands.hpp"
#include "editor/editor.hpp"
#include "format/world_format.hpp"

namespace kvl {
namespace {

constexpr int kVisiblePage = 0;
constexpr int kDrawingPage = 1;

// The player of a new world, for a board that has no start cell.
constexpr float kNewPlayerChar = 2;
constexpr float kNewPlayerForeground = 15;
constexpr float kNewPlayerBackground = 1;

constexpr Command kBoardCommands[] = {
    {"bB", nullptr, 0, [](Editor& e) { e.ChangeBoard(); }, kEndsPass},
};

}  // namespace

std::span<const Command> BoardCommands() {
  return kBoardCommands;
}

void Editor::RedrawBoard() {
  // Written on the visible page, so the message stays on view while loading and composing.
  ShowStatus();
  if (RedrawOnly == 0 && CreatingWorld == 0) LoadWorld();

  console_.SelectPages(kDrawingPage, kVisiblePage);
  console_.ClearScreen();
  DrawSidebar();

  for (int row = 1; row <= kBoardRows; ++row) {
    for (int column = 1; column <= kBoardColumns; ++column) {
      const long i = ToWhole(DrawCellIndex);
      // A caller that forgot to set the first index must not read past the cell arrays.
      if (i < 1 || i >= kCellArraySize) console_.RaiseError(kErrorOutOfRange);
      if (RedrawOnly == 0 && CellKind[i] == kPlayerStartKind) {
        PlayerRow = static_cast<float>(row);
        PlayerColumn = static_cast<float>(column);
        PlayerChar = CellChar[i];
        PlayerForeground = CellForeground[i];
        PlayerBackground = CellBackground[i];
      }
      console_.MoveCursor(row, column);
      console_.SetColor(CellForeground[i], CellBackground[i]);
      const long code = ToWhole(CellChar[i]);
      if (code < 0 || code > 255) console_.RaiseError(kErrorOutOfRange);
      console_.WriteGlyph(static_cast<unsigned char>(code));
      DrawCellIndex += 1;
    }
  }

  console_.SelectPages(kVisiblePage, kVisiblePage);
  console_.CopyPage(kDrawingPage, kVisiblePage);
  LoadStatus = 1;
  RedrawOnly = 0;
}

void Editor::ShowSelection() {
  const std::optional<Block> block = Selection();
  for (int row = 1; row <= kBoardRows; ++row) {
    for (int column = 1; column <= kBoardColumns; ++column)
      console_.SetReversed(row, column, block && block->Holds(row, column));
  }
}

void Editor::DrawBlock(const Block& block) {
  for (int row = block.top; row <= block.bottom; ++row) {
    for (int column = block.left; column <= block.right; ++column) DrawBoardCell(row, column);
  }
  if (block.Holds(static_cast<int>(PlayerRow), static_cast<int>(PlayerColumn)))
    WriteCharAt(console_, PlayerRow, PlayerColumn, PlayerForeground, PlayerBackground,
                CharText(console_, PlayerChar));
  MoveCursorGlyph();
}

void Editor::DrawBoardCell(double row, double column) {
  const int i = CellIndexAt(console_, CurrentBoard, row, column);
  WriteCharAt(console_, row, column, CellForeground[i], CellBackground[i],
              CharText(console_, CellChar[i]));
}

}  // namespace kvl

namespace kvl {

void Editor::RedrawScreen() {
  console_.SetColor(15, 0);
  console_.ClearScreen();
  DrawCellIndex = static_cast<float>(CellIndex(static_cast<int>(ToWhole(CurrentBoard)), 1, 1));
  RedrawOnly = 1;
  DrawSidebar();
  ShowStatus();
  RedrawBoard();
}

void Editor::ShowBoardOnView() {
  RedrawScreen();
  ShowSelectorMarkers();
  WriteCharAt(console_, PlayerRow, PlayerColumn, PlayerForeground, PlayerBackground,
              CharText(console_, PlayerChar));
}

// The other board, with its own player: its start cell (the last one in board order, as on
// loading), or the middle of the board as in a new world. The cursor keeps its place; draw
// mode places nothing on the way, and the last-character slot keeps its character.
void Editor::ChangeBoard() {
  CurrentBoard = CurrentBoard == 1 ? 2 : 1;
  SelectionState = 0;
  PlayerRow = kStartRow;
  PlayerColumn = kStartColumn;
  PlayerChar = kNewPlayerChar;
  PlayerForeground = kNewPlayerForeground;
  PlayerBackground = kNewPlayerBackground;
  const int first = CellIndex(static_cast<int>(CurrentBoard), 1, 1);
  for (int offset = 0; offset < kBoardCells; ++offset) {
    const int i = first + offset;
    if (CellKind[i] != kPlayerStartKind) continue;
    PlayerRow = static_cast<float>(offset / kBoardColumns + 1);
    PlayerColumn = static_cast<float>(offset % kBoardColumns + 1);
    PlayerChar = CellChar[i];
    PlayerForeground = CellForeground[i];
    PlayerBackground = CellBackground[i];
  }
  PrevPlayerRow = PlayerRow;
  PrevPlayerColumn = PlayerColumn;
  FirstPlayerPlacement = 1;
  ShowBoardOnView();

  const float draw_mode = DrawMode;
  const std::string last_char = LastChar;
  DrawMode = 0;
  PrevCursorRow = CursorRow;
  PrevCursorColumn = CursorColumn;
  DrawPlayer();
  DrawMode = draw_mode;
  LastChar = last_char;
}

}  // namespace kvl
