// The key help of extended mode: every key, in place of the board until a key is pressed; the
// screen then comes back exactly as it was, and that key does nothing else.
#include <algorithm>
#include <string>
#include <string_view>

#include "extended/extended_editor.hpp"
#include "format/world_format.hpp"

namespace kvl {
namespace {

constexpr std::string_view kHelpRows[] = {
    " Keys",
    " arrows       move the cursor",
    " Home / End   to column 1 / column 59",
    " PgUp / PgDn  to row 1 / row 23",
    " Space        place the current item",
    " Tab          draw mode on or off",
    " P / C / V    next item / foreground / background",
    " F            blinking foreground on or off",
    " Z / X        player to the cursor / its code",
    " S / ~ / Q    save / repaint / quit (y saves first)",
    " U / R        undo (or Ctrl+Z) / redo (or Ctrl+Y)",
    " B            the other board",
    " I            pick the cell under the cursor",
    " M            select a block / fix it; Esc clears",
    " K / G        copy the block / paste at the cursor",
    " L / Delete   fill the block / erase it",
    " O / W        flood fill / replace all like the cursor",
    " A            choose any character from a chart",
    " T            type text (Esc leaves)",
    " D            box lines: single, double, off",
    " mouse        click: cursor, item, colour; drag: paint",
    " H, ? or F1   this help",
    " Any key goes back to the board.",
};

constexpr int kHelpForeground = 15;
constexpr int kHelpBackground = 1;
}  // namespace

void ExtendedEditor::ShowKeyHelp() {
  OpenOverlay(KeyState::kHelp);
  console_.SetColor(kHelpForeground, kHelpBackground);
  for (int row = 1; row <= std::min<int>(std::size(kHelpRows), kBoardRows); ++row) {
    console_.MoveCursor(row, 1);
    console_.WriteText(std::string(kHelpRows[row - 1]));
  }
}

}  // namespace kvl
