// The key help of extended mode: every key, in place of the board until a key is pressed; the
// screen then comes back exactly as it was, and that key does nothing else.
#include <string>
#include <string_view>

#include "extended/extended_editor.hpp"
#include "format/world_format.hpp"

namespace kvl {
namespace {

constexpr std::string_view kHelpRows[] = {
    "",
    " Keys",
    " arrows       move the cursor",
    " Home / End   to column 1 / column 59",
    " PgUp / PgDn  to row 1 / row 23",
    " Space        place the current item",
    " Tab          draw mode on or off",
    " P / C / V    next item / foreground / background",
    " F            blinking foreground on or off",
    " Z / X        player to the cursor / its code",
    " S / ~        save / repaint the screen",
    " Q            quit (y or Y and Enter saves first)",
    " U or Ctrl+Z  undo",
    " R or Ctrl+Y  redo",
    " B            the other board",
    " I            pick the cell under the cursor",
    " M            select a block / fix it; Esc clears",
    " K / G        copy the block / paste at the cursor",
    " L / Delete   fill the block / erase it",
    " O            flood fill from the cursor",
    " mouse        click: cursor, item, colour; drag: paint",
    " H, ? or F1   this help",
    " Any key goes back to the board.",
};

constexpr int kHelpForeground = 15;
constexpr int kHelpBackground = 1;
}  // namespace

void ExtendedEditor::ShowKeyHelp() {
  const Page before = console_.ActiveCopy();
  console_.ClearReversed();
  console_.SetColor(kHelpForeground, kHelpBackground);
  for (int row = 1; row <= kBoardRows; ++row) {
    std::string text;
    if (row <= static_cast<int>(std::size(kHelpRows))) text = kHelpRows[row - 1];
    text.resize(kBoardColumns, ' ');
    console_.MoveCursor(row, 1);
    console_.WriteText(text);
  }
  while (console_.PollKey().empty()) console_.WaitForKey(-1);
  console_.RestoreActive(before);
}

}  // namespace kvl
