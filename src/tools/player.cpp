// The player's start cell: drawn and stored at every screen build, moved to the cursor on
// request, and its character asked for in the sidebar.
#include <cmath>

#include "display/sidebar_layout.hpp"
#include "editor/cell_text.hpp"
#include "editor/editor.hpp"

namespace kvl {
namespace {

constexpr int kPromptRow = 21;
constexpr int kSidebarWidth = 21;

// Codes the console would act on instead of showing, so the player would have no glyph.
constexpr double kRefusedCodes[] = {7, 9, 10, 11, 12, 13};

// The number is taken as the whole number it will be used as (ties to even), so a fraction
// near a refused code is refused too: 6.6 and 12.4 would otherwise show as codes 7 and 12.
bool AcceptedPlayerCode(double whole) {
  if (!(whole >= 0 && whole <= 255)) return false;
  for (double refused : kRefusedCodes) {
    if (whole == refused) return false;
  }
  return true;
}

// Sidebar row 21 up to its key cap: blue row start, the cap in black on grey, then yellow on
// blue for what follows.
void WriteKeyCap(Console& console, const std::string& cap) {
  console.MoveCursor(kPromptRow, kSidebarFirstColumn);
  console.SetColor(15, 1);
  console.WriteText("  ");
  console.SetColor(0, 7);
  console.WriteText(cap);
  console.SetColor(14, 1);
}

}  // namespace

// A board without a player (row 0: none at its start cell) shows and stores none until Z
// places one; until then there is no old glyph or cell to blank. The cursor's part goes on as
// for a board with a player.
void Editor::DrawPlayer() {
  if (PlayerRow == 0) {
    if (PlacePlayerRequest == 0) {
      CursorMoved();
      LastChar = " ";
      return;
    }
    PrevPlayerRow = CursorRow;
    PrevPlayerColumn = CursorColumn;
    FirstPlayerPlacement = 1;
  }
  if (PlacePlayerRequest == 1) {
    PlayerRow = CursorRow;
    PlayerColumn = CursorColumn;
  }
  WriteCharAt(console_, PrevPlayerRow, PrevPlayerColumn, 15, 0, " ");
  WriteCharAt(console_, PlayerRow, PlayerColumn, PlayerForeground, PlayerBackground,
              CharText(console_, PlayerChar));

  const int i = CellIndexAt(console_, CurrentBoard, PlayerRow, PlayerColumn);
  if (FirstPlayerPlacement == 1) {
    PlayerCellIndex = static_cast<float>(i);
    FirstPlayerPlacement = 0;
  }
  // Blank before storing, so a player that stays in its cell keeps it.
  const int old = CheckedCellIndex(console_, PlayerCellIndex);
  StoreCell(old, 32, 15, 0, 0);
  StoreCell(i, PlayerChar, CurrentForeground, CurrentBackground, kPlayerStartKind);

  PrevPlayerRow = PlayerRow;
  PrevPlayerColumn = PlayerColumn;
  PlayerCellIndex = static_cast<float>(i);
  CursorMoved();
  PlacePlayerRequest = 0;
  LastChar = " ";
}

void Editor::ChangePlayerChar() {
  // The number entry may run past row 21, and each refusal writes a line below it and can
  // scroll the whole screen: once a code is taken, the screen is put back as it was before
  // the prompt, so the board on view still shows the world.
  const Page before = console_.ActiveCopy();
  double code = 0;
  do {
    console_.MoveCursor(kPromptRow, kSidebarFirstColumn);
    console_.SetColor(15, 1);
    console_.WriteLine(std::string(kSidebarWidth, ' '));
    WriteKeyCap(console_, " # ");
    code = std::nearbyint(console_.ReadNumber(" "));
  } while (!AcceptedPlayerCode(code));
  PlayerChar = static_cast<float>(code);
  console_.RestoreActive(before);

  // The legend row as the sidebar draws it.
  WriteKeyCap(console_, " X ");
  console_.WriteLine(" Change Plyr Chr");
}

}  // namespace kvl
