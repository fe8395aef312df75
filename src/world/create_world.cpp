// A new world for a file that holds none yet: board 1 blank, the player in the middle, the
// editor state for a fresh start, drawn and saved at once.
#include "editor/editor.hpp"

namespace kvl {
namespace {

constexpr int kHeaderLength = 8;

}  // namespace

void Editor::CreateWorld() {
  CreateStatus = 1;
  console_.ClearScreen();
  DrawSidebar();
  ShowStatus();
  console_.Present();

  for (int i = 1; i <= kBoardCells; ++i) StoreCell(i, 32, 15, 0, 0);
  WorldHeader = WorldName;
  if (WorldHeader.size() < kHeaderLength) WorldHeader.resize(kHeaderLength, ' ');

  CreatingWorld = 1;
  SetCommonStartValues();
  DrawCellIndex = 1;
  PlayerRow = kStartRow;
  PlayerColumn = kStartColumn;
  PrevPlayerRow = PlayerRow;
  PrevPlayerColumn = PlayerColumn;
  LoadStatus = 2;
  SaveStatus = 0;

  RedrawBoard();
  CursorMoved();
  DrawPlayer();

  ShowSelectorMarkers();

  CreateStatus = 2;
  ShowStatus();
  CreateStatus = 0;
  SaveWorld();
  CreatingWorld = 0;
}

}  // namespace kvl
